#pragma once
// Inside of the physics module, shared by its sources only (Box2D stays out of the public
// headers).
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct PhysicsWorld::Impl final : b2ContactFilter {
  explicit Impl(PhysicsWorld& module);

  // ---- sync (PhysicsWorld.cpp) --------------------------------------------------------------
  void Bootstrap(GameObject& go);
  // stepDt > 0: before a step of that length, bodies are moved there by velocity (cheaper
  // for Box2D's bounds tree than teleporting); 0: outside a step (queries), they are put
  // in place at once.
  void SyncAll(float stepDt);
  void SyncRigidbody(Rigidbody& rb, float stepDt);
  void ApplyMass(Rigidbody& rb);
  void SyncCollider(Collider& c);
  bool ComputeShape(Collider& c, const Rigidbody* owner, physics_detail::ShapeKey& key);
  Rigidbody* FindOwner(const Collider& c) const;
  void MarkOwnersDirty(GameObject& go);
  void DropFixture(Collider& c);
  void DropStaticBody(Collider& c);
  void WriteBack();
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  // ---- queries (PhysicsQueries.cpp) ---------------------------------------------------------
  size_t RunQuery(const b2Shape& shape, std::vector<Collider*>& out, bool includeTriggers);

  // ---- trigger pairs and reports (PhysicsReports.cpp) -------------------------------------
  enum class Report { Enter, Stay, Exit };
  struct Pair {
    uint64_t key = 0;     // (lower serial << 32) | higher serial
    Ref<Collider> a, b;   // a has the lower serial
    uint64_t seen = 0;    // last step the pair overlapped
    bool announced = false;  // its enter went out (an unannounced pair ends silently)
  };
  void FindPairs();
  void DeliverReports();
  // Ends every pair of a collider that stops; see PhysicsWorld.h for who hears.
  void EndPairsOf(Collider& c, bool ownSideHears);
  Pair* FindActive(uint64_t key);
  static bool ByKey(const Pair& p, uint64_t key);
  void DeliverPair(Report kind, const Pair& p, bool requireActive, const Collider* silent = nullptr);
  void DeliverSide(Report kind, uint64_t key, const Ref<Collider>& self, const Ref<Collider>& other,
                   bool requireActive);
  void DeliverToObject(Report kind, uint64_t key, const Ref<GameObject>& target, const Ref<Collider>& other,
                       bool requireActive);

  PhysicsWorld& module;
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<Collider*> colliders;  // registered: enabled on active objects
  std::vector<Rigidbody*> bodies;
  uint32_t nextSerial = 1;
  uint64_t steps = 0;
  bool bootstrapped = false;
  bool quiet = false;  // a scene is unloading: pairs end without reports

  std::vector<Pair> active;  // overlapping trigger pairs, sorted by key
  std::vector<Pair> enters, stays, exits;  // this step's reports, reused
  std::vector<Collider*> queryHits;
};

}  // namespace engine
