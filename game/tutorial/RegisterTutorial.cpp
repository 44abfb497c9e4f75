#include "game/Registration.h"

namespace game {
void RegisterTutorialComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
