#pragma once
// Bodies and trigger zones on the floor plane (Box2D on x, z; gravity 0).
//
//   world.AddModule(std::make_unique<PhysicsWorld>());   // before the scene's objects wake
//
// Each fixed step, after every behaviour's FixedUpdate:
//   1. sync: bodies take their objects' poses (kinematic bodies follow, dynamic bodies
//      teleport only when someone moved their transform), colliders enabled since the last
//      step are attached, static colliders follow objects that moved;
//   2. the physics step;
//   3. dynamic bodies' positions are written back to their objects (x, z only);
//   4. trigger reports, Unity-style, to every running behaviour on both objects involved,
//      with the OTHER collider as the argument: first every OnTriggerEnter, then every
//      OnTriggerStay (each step a pair overlaps, its first step included), then every
//      OnTriggerExit. Within each kind, pairs go in the order their colliders were created
//      (lower first), and within a pair the earlier collider's side hears first. A report
//      goes to the collider's object and, for a collider on a child of a rigidbody's
//      object, to the rigidbody's object as well.
// A pair is a trigger pair when at least one of its colliders is a trigger and one side is
// a rigidbody. Each pair hears one enter and, later, one exit.
//
// A collider that stops (its object deactivated or destroyed, or the collider disabled)
// leaves every pair at once: the other side hears OnTriggerExit right then, while both
// objects still exist; the collider's own side hears it only when the collider itself was
// disabled on an object that stays active. Enabled again, it enters again at the next
// step. A pair whose enter was not delivered yet (stopped by an earlier handler in the
// same step) ends silently. While a scene unloads, pairs end without reports.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public WorldModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(World& world, float dt) override;
  void SceneUnloading(World& world) override;
  void SceneLoaded(World& world) override;

  // ---- queries on the floor plane (y ignored) --------------------------------------------
  // They see the objects' current poses, colliders enabled this frame included. Results
  // are in creation order; `out` is cleared first (pass the same vector again to reuse it).
  size_t OverlapPoint(const glm::vec3& point, std::vector<Collider*>& out, bool includeTriggers = true);
  size_t OverlapCircle(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                       bool includeTriggers = true);
  // The first (earliest created) collider under the point, or nullptr.
  Collider* OverlapPoint(const glm::vec3& point, bool includeTriggers = true);

  // ---- figures for tests and benchmarks ----------------------------------------------------
  size_t colliderCount() const;
  size_t rigidbodyCount() const;
  size_t touchingPairCount() const;
  uint64_t stepCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
