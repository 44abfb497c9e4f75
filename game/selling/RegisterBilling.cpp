#include "engine/content/ComponentRegistry.h"
#include "game/Registration.h"
#include "game/selling/BillCounter.h"
#include "game/selling/CollisionDetection.h"
#include "game/selling/Counter.h"
#include "game/selling/SalePoint.h"

namespace game {
void RegisterBillingComponents(engine::ComponentRegistry& registry) {
  registry.Add<SalePoint>();
  registry.Add<BillCounter>();
  registry.Add<CollisionDetection>();
  // A worker's unload at a counter feeds that rack's sale point; counters that wake a shop
  // let its bill counters check for a hired cashier.
  Counter::Links.FeedSalePoint = [](const engine::Ref<SalePoint>& point) {
    if (SalePoint* p = point.Get()) p->CallSaleItemFromCounter();
  };
  Counter::Links.CheckCashiers = [] {
    if (BillCounter* counter = BillCounter::Instance.get()) counter->CheckCashier();
  };
}
}  // namespace game
