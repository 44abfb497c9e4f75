#pragma once
// Components of the sample scene (content/scenes/Sample.json), which shows the engine's
// loop running with no game rules: things moved by tweens and routines, a counter kept in
// the preference store across runs.
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class ComponentRegistry;
}

namespace app {

void RegisterDemoComponents(engine::ComponentRegistry& registry);

// Walks between its start and `offset` away, pausing `pause` seconds at each end.
class DemoPatrol : public engine::Behaviour {
  ENGINE_COMPONENT(DemoPatrol)
 public:
  glm::vec3 offset{4, 0, 0};
  float duration = 1.0f;  // seconds per leg
  float pause = 0.5f;     // seconds at each end
  float jumpPower = 0.0f; // > 0: hop there in an arc instead of sliding

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  int legs() const { return legs_; }

 private:
  engine::Routine Walk();
  glm::vec3 home_{0.0f};
  int legs_ = 0;
  engine::RoutineHandle routine_;
};

// Turns about the vertical axis.
class DemoSpinner : public engine::Behaviour {
  ENGINE_COMPONENT(DemoSpinner)
 public:
  float degreesPerSecond = 90.0f;
  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

// Counts seconds of play into the store under `key`, carrying on from the stored count.
class DemoTicker : public engine::Behaviour {
  ENGINE_COMPONENT(DemoTicker)
 public:
  std::string key = "DemoTicks";
  float interval = 1.0f;
  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnApplicationQuit() override;

 private:
  int count_ = 0;
};

// A button's target: each press counts, rewrites `label` and plays `sound`.
class DemoCounterButton : public engine::Behaviour {
  ENGINE_COMPONENT(DemoCounterButton)
 public:
  engine::Ref<engine::GameObject> label;  // an object with a Text
  std::string sound = "Click";
  std::string format = "Pressed {} times";
  void Reflect(engine::Reflector& r) override;
  void Press();
  int presses() const { return presses_; }

 private:
  int presses_ = 0;
};

}  // namespace app
