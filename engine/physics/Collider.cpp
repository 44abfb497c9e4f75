/*
 * Registers a collider with the physics module for as long as it is enabled, and declares its
 * fields with the limits on their values.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

void Collider::Reflect(Reflector& r) {
  r.Field("shape", shape);
  using namespace content_limits;
  r.Field("size", size, Limits{0, kMaxSize});
  r.Field("center", center, kCoordinate);
  r.Field("radius", radius, Limits{0, kMaxSize});
  r.Field("isTrigger", isTrigger);
}

bool Collider::CompareTag(std::string_view tag) const { return gameObject() && gameObject()->CompareTag(tag); }

void Collider::OnEnable() {
  if (World* w = world())
    if (PhysicsWorld* physics = w->GetModule<PhysicsWorld>()) physics->AddCollider(*this);
}

void Collider::OnDisable() {
  // Set only while registered, so a collider that was enabled without a world or a physics module
  // has nothing to undo.
  if (rt_.physics) rt_.physics->RemoveCollider(*this);
}

}  // namespace engine
