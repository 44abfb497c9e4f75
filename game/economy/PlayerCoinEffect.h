#pragma once
// On the player: the marker whose local position is where the collect coin effect starts
// when the player steps onto a cash pile.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PlayerCoinEffect final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerCoinEffect)

 public:
  engine::Ref<engine::GameObject> CollectFromPoint;

  void Reflect(engine::Reflector& r) override { r.Field("CollectFromPoint", CollectFromPoint); }
};
