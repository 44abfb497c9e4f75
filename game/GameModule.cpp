#include "game/GameModule.h"

namespace game {
// The shop's components register here as they are built.
void RegisterGameComponents(engine::ComponentRegistry&) {}
}  // namespace game
