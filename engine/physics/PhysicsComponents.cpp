/*
 * Adds the collider and rigidbody component types to the registry it is given.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Add<Collider>();
  registry.Add<Rigidbody>();
}

}  // namespace engine
