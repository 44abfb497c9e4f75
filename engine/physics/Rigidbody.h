#pragma once
// A moving body on the floor plane (x, z). Two kinds:
//   - dynamic (isKinematic false): the game sets its velocity (the player, every fixed
//     step); the physics step moves it, solid colliders block it, and its position is
//     written back to the object (x and z; y is left alone). Moving the object's transform
//     teleports the body.
//   - kinematic (isKinematic true): it follows its object's transform every fixed step
//     (walkers moved by navigation agents, trucks on their paths). Nothing pushes it and
//     it passes through walls and other kinematic bodies, but it enters and leaves trigger
//     zones, including static ones.
// Rotation always comes from the object; physics never turns a body.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class Rigidbody final : public Behaviour {
  ENGINE_COMPONENT(Rigidbody)

 public:
  bool isKinematic = false;
  // Mass of a dynamic body in arbitrary units: bodies of equal mass push each other
  // equally. A kinematic body is as heavy as a wall to the bodies that meet it.
  float mass = 1.0f;

  // World units per second on the floor; y reads 0 and is ignored when set. A kinematic
  // body keeps what is set here but does not use it.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  struct Runtime {
    PhysicsWorld* physics = nullptr;
    size_t index = 0;
    b2Body* body = nullptr;
    bool appliedKinematic = false;  // the kind the body was last set up as
    bool massDirty = true;          // fixtures changed: mass is set again before the step
    bool reportedBadMass = false;
    bool reportedBadMotion = false;  // a non-finite pose or velocity, logged once
    // Where the body was last written to the object (or read from it), so a transform
    // moved by someone else is noticed and the body teleported.
    physics_detail::Pose2 lastPose;

    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
  };
  glm::vec3 velocity_{0.0f};
  Runtime rt_;
};

}  // namespace engine
