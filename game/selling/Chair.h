#pragma once
// A seat at a dining table. The table seating turns a seat aside for a customer and back
// again; these are its marks.
#include "engine/scene/Component.h"

class Chair final : public engine::Behaviour {
  ENGINE_COMPONENT(Chair)

 public:
  bool chairNeedtoSet = false;  // turned aside; must be turned back
  float DefaultYOffset = 0.0f;  // the seat's normal yaw, degrees

  void Reflect(engine::Reflector& r) override {
    r.Field("chairNeedtoSet", chairNeedtoSet);
    r.Field("DefaultYOffset", DefaultYOffset);
  }
};
