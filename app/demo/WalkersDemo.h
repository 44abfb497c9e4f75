#pragma once
// Components of the Walkers sample scene: agents walking around obstacles to their
// targets, and a body steered by the joystick through zones that say who came and went.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {
class ComponentRegistry;
}

namespace app {

void RegisterWalkersDemo(engine::ComponentRegistry& registry);

// Walks its agent from target to target, picked at random (the world's seeded source).
class DemoWanderer : public engine::Behaviour {
  ENGINE_COMPONENT(DemoWanderer)
 public:
  std::vector<engine::Ref<engine::Transform>> targets;
  float wait = 0.5f;  // seconds at each target

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  int arrivals() const { return arrivals_; }

 private:
  void GoSomewhere();
  int current_ = -1;
  bool walking_ = false;
  int arrivals_ = 0;
};

// Sets its rigidbody's velocity from the scene's joystick every fixed step.
class DemoJoystickDriver : public engine::Behaviour {
  ENGINE_COMPONENT(DemoJoystickDriver)
 public:
  float speed = 4.0f;  // metres per second at full deflection
  void Reflect(engine::Reflector& r) override;
  void FixedUpdate() override;
};

// Logs what enters and leaves its trigger zone, by tag and name.
class DemoZone : public engine::Behaviour {
  ENGINE_COMPONENT(DemoZone)
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  int entered = 0;
};

}  // namespace app
