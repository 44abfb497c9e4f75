#include "game/Registration.h"

namespace game {
void RegisterBillingComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
