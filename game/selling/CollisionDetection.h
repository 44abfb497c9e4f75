#pragma once
// The player's spot at a bill counter, as an object of its own (tag "PLayerSalePoint"):
// the player stepping on staffs the counter (green marker, billing starts); stepping off
// unstaffs it unless a cashier has been hired. A walker (worker or customer) leaving the
// zone of an object that has a navigation agent enables that agent.
#include "engine/scene/Component.h"

class BillCounter;

class CollisionDetection final : public engine::Behaviour {
  ENGINE_COMPONENT(CollisionDetection)

 public:
  engine::Ref<BillCounter> billCounter;

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Enables this object's own navigation agent, if it has one.
  void AgentActivation();
};
