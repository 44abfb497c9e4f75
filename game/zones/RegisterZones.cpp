#include "game/Registration.h"

namespace game {
void RegisterZoneComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
