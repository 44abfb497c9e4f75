#include "engine/content/ComponentRegistry.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"

namespace engine {

// The camera lives in engine/scene but is registered with the input types: both are the
// player's view of the screen.
void RegisterInputComponents(ComponentRegistry& registry) {
  registry.Add<Joystick>();
  registry.Add<Camera>();
}

}  // namespace engine
