/*
 * Registers the customer components and fills two hooks, on StoreManager and ProductionLinks, that
 * lead to CustomerManager. The first hook finds the spawner from the store it is given, and the
 * second is handed the component itself. Both hold these bodies only once
 * RegisterCustomerComponents has run.
 */
#include "game/Registration.h"

#include "game/core/CompulsoryActivation.h"
#include "game/core/InstanceManager.h"
#include "game/customers/Chair.h"
#include "game/customers/CustomerBag.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/CustomerMovement.h"
#include "game/customers/DoorManager.h"
#include "game/customers/ItemImageLookAt.h"
#include "game/production/ProductionLinks.h"
#include "game/selling/StoreManager.h"

namespace {
// The shop's spawner: the registry's own reference, else the per-shop table's entry.
CustomerManager* SpawnerOf(StoreManager& store) {
  if (CustomerManager* own = store.customerManager.Get()) return own;
  InstanceManager* registry = InstanceManager::instance.get();
  CompulsoryActivation* activation = registry ? registry->compulsoryactivation.Get() : nullptr;
  // The fallback needs both the registry instance and its table; if either is missing the result
  // is null, and the slot hook then does nothing.
  return activation ? activation->CustomerManagerOf<CustomerManager>(store.shopnumber) : nullptr;
}
}  // namespace

namespace game {
void RegisterCustomerComponents(engine::ComponentRegistry& registry) {
  registry.Add<CustomerManager>();
  registry.Add<CustomerMovement>();
  registry.Add<ItemImageLookAt>();
  registry.Add<DoorManager>();
  registry.Add<Chair>();
  registry.Add<CustomerBag>();

  StoreManager::SlotAssignedHook = [](StoreManager& store, int rackIndex, int slotIndex) {
    if (CustomerManager* spawner = SpawnerOf(store)) {
      // Each call overwrites both ids, so the spawner keeps just the latest rack and slot.
      spawner->RandomrackID = rackIndex;
      spawner->RandomSlotID = slotIndex;
    }
  };
  ProductionLinks::RefreshCustomerManager = [](engine::Component& component) {
    // A component of another class makes the cast null and is ignored.
    if (auto* spawner = dynamic_cast<CustomerManager*>(&component)) {
      spawner->MaxCustomerToSpawn();
      spawner->StartInstantiateAI();
    }
  };
}
}  // namespace game
