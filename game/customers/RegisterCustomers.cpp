#include "game/Registration.h"

namespace game {
void RegisterCustomerComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
