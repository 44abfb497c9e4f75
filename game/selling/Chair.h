#pragma once
// A seat: at a dining counter it is the seated customer's slot object itself (its children are
// the seat's look). When its customer gets up the seat is turned aside, and it stays so until
// the next customer sits on it, when it turns back to its normal yaw (DinningSalePoint).
#include "engine/scene/Component.h"

class Chair final : public engine::Behaviour {
  ENGINE_COMPONENT(Chair)

 public:
  bool chairNeedtoSet = false;  // turned aside; must be turned back
  float DefaultYOffset = 0.0f;  // the seat's normal local yaw, degrees

  void Reflect(engine::Reflector& r) override {
    r.Field("chairNeedtoSet", chairNeedtoSet);
    r.Field("DefaultYOffset", DefaultYOffset);
  }
};
