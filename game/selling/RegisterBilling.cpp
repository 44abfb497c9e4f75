/*
 * Hands the component types of the selling and billing side to the given registry, one Add call
 * per type; a new type here needs both its header and its own Add call.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/Registration.h"
#include "game/selling/BillCounter.h"
#include "game/selling/CarMovement.h"
#include "game/selling/CollisionDetection.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/SalePoint.h"

namespace game {
void RegisterBillingComponents(engine::ComponentRegistry& registry) {
  registry.Add<SalePoint>();
  registry.Add<BillCounter>();
  registry.Add<CollisionDetection>();
  registry.Add<DinningSalePoint>();
  registry.Add<DriveThruSalePoint>();
  registry.Add<CarMovement>();
}
}  // namespace game
