/*
 * Copies the scene's per-shop tables into the world's shop context on wake, and runs the
 * operations that walk those tables later. Refreshes and shop counts go through ComponentOf and
 * the ProductionLinks hooks, so this code handles registries and spawners as plain components.
 */
#include "game/core/CompulsoryActivation.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/NamedRef.h"
#include "game/core/ShopContext.h"
#include "game/production/ItemTruck.h"
#include "game/production/ProductionLinks.h"

using ProductionLinks::ComponentOf;

void CompulsoryActivation::Reflect(engine::Reflector& r) {
  ReflectNamedRefs<"CustomerManager">(r, "customerManager", customerManager);
  ReflectNamedRefs<"StoreManager">(r, "storeManager", storeManager);
  ReflectNamedRefs<"WorkerManager">(r, "workerManager", workerManager);
  ReflectNamedRefs<"ItemTruck">(r, "truck", truck);
}

void CompulsoryActivation::Awake() {
  game::ShopContext& context = game::ShopContext::Of(*world());
  // Bounds the per-shop loops by kShops: extra entries in a longer table are ignored, and a
  // shorter table leaves the remaining shops unentered.
  const auto shops = [](size_t size) { return std::min(size, game::ShopContext::kShops); };
  for (size_t i = 0; i < shops(customerManager.size()); ++i)
    context.EnterSpawner(static_cast<Helper::Shop>(i), customerManager[i]);
  for (size_t i = 0; i < shops(storeManager.size()); ++i)
    context.EnterRegistry(static_cast<Helper::Shop>(i), storeManager[i]);
  for (size_t i = 0; i < shops(truck.size()); ++i) context.EnterTruck(static_cast<Helper::Shop>(i), truck[i]);
  // Not clamped to kShops, because the index here is a manager number and not a Shop value.
  for (size_t i = 0; i < workerManager.size(); ++i) context.EnterWorkers(static_cast<int>(i), workerManager[i]);
}

void CompulsoryActivation::ReportMissing(std::string_view tableName, int index, size_t size) const {
  const std::string where = gameObject() ? gameObject()->Path() : std::string("(no object)");
  engine::Log::Error("CompulsoryActivation on " + where + ": " + std::string(tableName) + " has no entry " +
                     std::to_string(index) + " (it holds " + std::to_string(size) + ")");
}

void CompulsoryActivation::RefreshStoreManager() {
  // The hooks are tested before use; an unset one skips its whole loop.
  if (ProductionLinks::RefreshRacks)
    for (const engine::Ref<StoreManager>& shop : storeManager)
      if (engine::Component* registry = ComponentOf(shop)) ProductionLinks::RefreshRacks(*registry);
  if (ProductionLinks::RefreshCustomerManager)
    for (const engine::Ref<CustomerManager>& spawner : customerManager)
      if (engine::Component* c = ComponentOf(spawner); c && c->gameObject()->activeInHierarchy())
        ProductionLinks::RefreshCustomerManager(*c);
}

bool CompulsoryActivation::CheckTruckWorking(int i) {
  // Entry logs an index outside the table but stays silent for an empty slot; both end here as
  // false.
  const ItemTruck* shopTruck = Entry(truck, i, "truck");
  if (!shopTruck || !shopTruck->TruckisWorking) return false;
  engine::Log::Info("Machine " + std::to_string(i) + " truck is working");
  return true;
}

int CompulsoryActivation::CheckTotalShop() const {
  int open = 0;
  // Empty slots and inactive spawners are skipped, so with three entries of which one is empty and
  // one inactive the result is 1.
  for (const engine::Ref<CustomerManager>& spawner : customerManager)
    if (engine::Component* c = ComponentOf(spawner); c && c->gameObject()->activeInHierarchy()) ++open;
  return open;
}
