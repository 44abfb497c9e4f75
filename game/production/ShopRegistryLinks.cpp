// The production side of the links to the shop registry (ProductionLinks.h).
#include "game/production/Machine.h"
#include "game/production/ProductionLinks.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"

namespace ProductionLinks {

namespace {
// Null when the component is not a StoreManager; the links below then give their empty answer.
StoreManager* Registry(engine::Component& shop) { return dynamic_cast<StoreManager*>(&shop); }
}  // namespace

// Assigns the function slots, so it must run before a caller relies on them; running it again
// assigns the same functions.
void InstallShopRegistry() {
  FirstCounterOf = [](engine::Component& shop) -> engine::GameObject* {
    StoreManager* registry = Registry(shop);
    Counter* counter = registry ? registry->GetSaleCounter() : nullptr;
    return counter ? counter->gameObject() : nullptr;
  };
  MachineOf = [](engine::Component& shop, int index) -> Machine* {
    StoreManager* registry = Registry(shop);
    // The sign is tested before the cast, which would turn -1 into a huge number. With 3 machines,
    // 0 to 2 pass and 3 gives nullptr.
    if (!registry || index < 0 || static_cast<size_t>(index) >= registry->Machines.size()) return nullptr;
    return registry->Machines[static_cast<size_t>(index)].Get();
  };
  ShopNumberOf = [](engine::Component& shop) -> int {
    StoreManager* registry = Registry(shop);
    return registry ? static_cast<int>(registry->shopnumber) : -1;
  };
  RefreshRacks = [](engine::Component& shop) {
    if (StoreManager* registry = Registry(shop)) registry->RefreshRacks();
  };
  StoreManager::MachineActiveHook = [](const engine::Ref<Machine>& machine) {
    // A reference that resolves to no machine counts as inactive.
    const Machine* m = machine.Get();
    return m && m->isActive;
  };
}

}  // namespace ProductionLinks
