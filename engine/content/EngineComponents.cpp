/*
 * Registers the engine's component types with the caller's registry by handing it to one
 * registration function per subsystem, in a fixed order.
 */
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterAnimComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterInputComponents(registry);
  RegisterUiComponents(registry);
  RegisterGraphicsComponents(registry);
  RegisterAdComponents(registry);
}

}  // namespace engine
