#include "game/Registration.h"

namespace game {
void RegisterInterfaceComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
