#pragma once
// Marks a rewarded pick-up in the scene with the reward kind it stands for; the rewarded
// offers read it when the player reaches one.
#include "engine/scene/Component.h"
#include "game/core/Helper.h"

class AdsType final : public engine::Component {
  ENGINE_COMPONENT(AdsType)

 public:
  Helper::AdsTypes Type = Helper::AdsTypes::Money;

  void Reflect(engine::Reflector& r) override { r.Field("Type", Type); }
};
