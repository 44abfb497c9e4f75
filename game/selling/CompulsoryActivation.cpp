/*
 * Refreshes and queries the shops through tables of references filled from content.
 * RefreshStoreManager first has the racks refreshed, then calls MaxCustomerToSpawn and
 * StartInstantiateAI on the spawners that are active; the two queries read the tables without
 * changing them. Empty entries are passed over.
 */
#include "game/core/CompulsoryActivation.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/ShopContext.h"
#include "game/production/ItemTruck.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"
#include "game/staff/WorkerManager.h"

void CompulsoryActivation::Reflect(engine::Reflector& r) {
  r.Field("customerManager", customerManager);
  r.Field("storeManager", storeManager);
  r.Field("workerManager", workerManager);
  r.Field("truck", truck);
}

void CompulsoryActivation::Awake() { game::ShopContext::Of(*world()).EnterTables(this); }

void CompulsoryActivation::ReportMissing(std::string_view tableName, int index, size_t size) const {
  const std::string where = gameObject() ? gameObject()->Path() : std::string("(no object)");
  engine::Log::Error("CompulsoryActivation on " + where + ": " + std::string(tableName) + " has no entry " +
                     std::to_string(index) + " (it holds " + std::to_string(size) + ")");
}

void CompulsoryActivation::RefreshStoreManager() {
  for (const engine::Ref<StoreManager>& shop : storeManager)
    if (StoreManager* registry = shop.Get()) registry->RefreshRacks();
  for (const engine::Ref<CustomerManager>& entry : customerManager)
    if (CustomerManager* spawner = entry.Get(); spawner && spawner->gameObject()->activeInHierarchy()) {
      spawner->MaxCustomerToSpawn();
      spawner->StartInstantiateAI();
    }
}

// An index without an entry gives false, the same answer as an idle truck, so the result alone
// does not tell the two apart.
bool CompulsoryActivation::CheckTruckWorking(int i) {
  const ItemTruck* shopTruck = Entry(truck, i, "truck");
  if (!shopTruck || !shopTruck->TruckisWorking) return false;
  engine::Log::Info("Machine " + std::to_string(i) + " truck is working");
  return true;
}

// An open shop is one whose spawner is active together with its parents: of three entries with one
// empty and one inactive, the result is 1.
int CompulsoryActivation::CheckTotalShop() const {
  int open = 0;
  for (const engine::Ref<CustomerManager>& entry : customerManager)
    if (const CustomerManager* spawner = entry.Get(); spawner && spawner->gameObject()->activeInHierarchy()) ++open;
  return open;
}
