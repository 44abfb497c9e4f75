/*
 * Registers the component with the world's physics module while it is enabled, and keeps its
 * velocity in velocity_ whenever no dynamic body exists to hold it.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

void Rigidbody::Reflect(Reflector& r) {
  r.Field("isKinematic", isKinematic);
  r.Field("mass", mass);
}

glm::vec3 Rigidbody::velocity() const {
  // Contacts change a dynamic body's velocity during the step, so velocity_ may be stale here.
  if (rt_.body && !rt_.appliedKinematic) {
    const b2Vec2 v = rt_.body->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
  }
  return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.z)) {
    // Box2D would carry it into the position and the object.
    if (!rt_.reportedBadMotion) {
      rt_.reportedBadMotion = true;
      Log::Error("Rigidbody on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                 ": velocity must be finite; ignored");
    }
    return;
  }
  velocity_ = {v.x, 0.0f, v.z};
  // When isKinematic was just cleared, the body still carries its follow velocity; SyncRigidbody
  // hands it velocity_ at the switch.
  if (rt_.body && !rt_.appliedKinematic && !isKinematic) rt_.body->SetLinearVelocity(b2Vec2(v.x, v.z));
}

void Rigidbody::OnEnable() {
  if (World* w = world())
    if (PhysicsWorld* physics = w->GetModule<PhysicsWorld>()) physics->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  // RemoveRigidbody saves a dynamic body's velocity into velocity_, so the body created after
  // enabling again starts with it.
  if (rt_.physics) rt_.physics->RemoveRigidbody(*this);
}

}  // namespace engine
