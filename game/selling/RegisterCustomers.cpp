/*
 * Hands the customer-side component types, from the manager and its customers to doors, chairs and
 * bags, to the given registry in one pass; it keeps no state of its own.
 */
#include "game/Registration.h"
#include "game/selling/Chair.h"
#include "game/selling/CustomerBag.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DeliveryBoy.h"
#include "game/selling/DoorManager.h"
#include "game/selling/ItemImageLookAt.h"

namespace game {
void RegisterCustomerComponents(engine::ComponentRegistry& registry) {
  registry.Add<CustomerManager>();
  registry.Add<CustomerMovement>();
  registry.Add<DeliveryBoy>();
  registry.Add<ItemImageLookAt>();
  registry.Add<DoorManager>();
  registry.Add<Chair>();
  registry.Add<CustomerBag>();
}
}  // namespace game
