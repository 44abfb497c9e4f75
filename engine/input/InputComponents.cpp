#include "engine/content/ComponentRegistry.h"

namespace engine {
void RegisterInputComponents(ComponentRegistry&) {}
}  // namespace engine
