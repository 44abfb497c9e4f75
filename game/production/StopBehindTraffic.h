#pragma once
// A trigger zone carried by a truck, in front of it: a truck whose body (tagged "Truck", a
// child of the truck's object) runs into it is paused, and resumed 1 s after its body has
// left the zone again (when the truck ahead has driven on). The truck resumed is always the
// one this zone paused, so no truck is left standing.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class PathFollower;
class Collider;
}  // namespace engine

class StopBehindTraffic final : public engine::Behaviour {
  ENGINE_COMPONENT(StopBehindTraffic)

 public:
  static constexpr float kResumeDelay = 1.0f;  // seconds after the body has left

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  struct Held {
    engine::Ref<engine::PathFollower> truck;
    int bodiesInside = 0;  // a truck that comes back before its resume is due stays held
  };
  // Trucks this zone holds, until their resume is due.
  const std::vector<Held>& paused() const { return paused_; }

 private:
  // The path follower of the truck `body` belongs to (its parent's), or nullptr; never the
  // truck carrying this zone.
  engine::PathFollower* TruckOf(engine::Collider& body) const;

  Held* Find(const engine::PathFollower* truck);

  std::vector<Held> paused_;
};
