#include "engine/content/ComponentRegistry.h"

namespace engine {
void RegisterPhysicsComponents(ComponentRegistry&) {}
}  // namespace engine
