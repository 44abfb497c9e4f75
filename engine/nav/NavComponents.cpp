#include "engine/content/ComponentRegistry.h"

namespace engine {
void RegisterNavComponents(ComponentRegistry&) {}
}  // namespace engine
