#pragma once
// Small scenes for the physics tests: a world with the physics module, zones, walls and
// bodies built in code, and a behaviour that writes every trigger report to a shared log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace physics_test {

using namespace engine;

constexpr float kDt = 0.02f;
// Frames are stepped as the decimal 0.02 (the world counts its fixed step that way), so one
// frame is exactly one fixed step.
constexpr double kFrame = 0.02;

struct Report {
  std::string self;   // object whose behaviour heard it
  std::string kind;   // Enter, Stay, Exit
  std::string other;  // the other collider's object
  std::string otherTag;
  uint64_t step = 0;
  friend bool operator==(const Report&, const Report&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << r.step << ":" << r.self << "." << r.kind << "(" << r.other << ")";
}

// Logs every report it hears; optional hooks act on them (deactivate, destroy, ...).
class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<Report>* log = nullptr;
  std::function<void(Collider&)> onEnter, onStay, onExit;

  void OnTriggerEnter(Collider& c) override { Hear("Enter", c, onEnter); }
  void OnTriggerStay(Collider& c) override { Hear("Stay", c, onStay); }
  void OnTriggerExit(Collider& c) override { Hear("Exit", c, onExit); }

 private:
  void Hear(const char* kind, Collider& c, const std::function<void(Collider&)>& hook) {
    if (log)
      log->push_back({gameObject()->name(), kind, c.gameObject()->name(), c.gameObject()->tag(),
                      world()->time().fixedStepCount});
    if (hook) hook(c);
  }
};

// Sets its body's velocity every fixed step, as the player's movement does.
class Driver : public Behaviour {
  ENGINE_COMPONENT(Driver)
 public:
  glm::vec3 velocity{0.0f};
  void FixedUpdate() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

// Moves its object by a fixed amount every fixed step (a navigation agent, a truck).
class Mover : public Behaviour {
  ENGINE_COMPONENT(Mover)
 public:
  glm::vec3 perStep{0.0f};
  void FixedUpdate() override { transform()->Translate(perStep); }
};

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() : world(WorldConfig{42, kDt, 8}) { physics = world.AddModule(std::make_unique<PhysicsWorld>()); }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Step(kFrame);
  }

  GameObject* Object(const std::string& name, const std::string& tag, glm::vec3 position,
                     Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->SetTag(tag);
    go->transform()->SetPosition(position);
    return go;
  }

  Recorder* Listen(GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }

  Collider* Box(GameObject* go, glm::vec3 size, bool trigger) {
    auto* c = go->AddComponent<Collider>();
    c->shape = ColliderShape::Box;
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }

  Collider* Circle(GameObject* go, float radius, bool trigger) {
    auto* c = go->AddComponent<Collider>();
    c->shape = ColliderShape::Circle;
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }

  // A static trigger zone with a listener.
  GameObject* Zone(const std::string& name, glm::vec3 position, glm::vec3 size, const std::string& tag = "Zone") {
    GameObject* go = Object(name, tag, position);
    Box(go, size, true);
    Listen(go);
    return go;
  }

  // A solid circle body that the game drives by velocity, with a listener.
  GameObject* Walker(const std::string& name, glm::vec3 position, glm::vec3 velocity, float radius = 0.5f,
                     const std::string& tag = "Player") {
    GameObject* go = Object(name, tag, position);
    go->AddComponent<Rigidbody>();
    Circle(go, radius, false);
    go->AddComponent<Driver>()->velocity = velocity;
    Listen(go);
    return go;
  }

  // Reports heard by `self`, of one kind (empty kind: all).
  std::vector<Report> Heard(const std::string& self, const std::string& kind = "") const {
    std::vector<Report> out;
    for (const Report& r : log)
      if (r.self == self && (kind.empty() || r.kind == kind)) out.push_back(r);
    return out;
  }
  size_t Count(const std::string& self, const std::string& kind, const std::string& other) const {
    size_t n = 0;
    for (const Report& r : log) n += r.self == self && r.kind == kind && r.other == other;
    return n;
  }

  World world;
  PhysicsWorld* physics = nullptr;
  std::vector<Report> log;
};

}  // namespace physics_test
