/*
 * Keeps one shop's stations and decides which rack an arriving customer is sent to. Start enters
 * the shop's facts in the ShopContext, then RefreshRacks turns the stored unlock count into the
 * isActive flags that the slot and counter lookups read later. AssignSlotPointToCustomer changes
 * state: it marks a slot taken and writes the rack and slot numbers into the shop's spawner, so
 * they must be read before the next assignment overwrites them. The list-building lookups reuse
 * member lists, so their contents hold until the next call.
 */
#include "game/selling/StoreManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/production/Machine.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/SalePoint.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"

namespace {
constexpr size_t kMachineViewSize = 2;  // a shop has at most two production machines
}

void StoreManager::Reflect(engine::Reflector& r) {
  r.Field("shopnumber", shopnumber);
  r.Field("customerManager", customerManager);
  r.Field("PackageCounter", PackageCounter);
  r.Field("DriveThruCounter", DriveThruCounter);
  r.Field("Machines", Machines);
  r.Field("Tables", Tables);
  r.Field("TrashBox", TrashBox);
  r.Field("PackageBox", PackageBox);
  r.Field("itemRacks", itemRacks, ranges::kRacks);
  r.Field("cashierCounters", cashierCounters);
  r.Field("salePointAtCurrentRack", salePointAtCurrentRack);
}

void StoreManager::Awake() {
  // The scratch lists are sized once here, so assignments and lookups allocate nothing.
  order_.reserve(itemRacks.size());
  TempitemRacks.reserve(itemRacks.size());
  tempMachines.assign(kMachineViewSize, engine::Ref<Machine>());
}

void StoreManager::Start() {
  const Counter* first = GetSaleCounter();
  game::ShopContext::Of(*world()).EnterRegistryFacts(
      {id(), shopnumber, Machines, first ? engine::Ref<engine::GameObject>(first->gameObject()) : nullptr});
  RefreshRacks();
  const std::string where = "StoreManager on " + gameObject()->Path();
  // A mismatch is logged and nothing is corrected: a counter with CounterID 2 listed at
  // itemRacks[1] gives an error line and stays in use.
  for (size_t i = 0; i < itemRacks.size(); ++i) {
    const Counter* counter = itemRacks[i].counterStorage.Get();
    if (!counter) continue;  // a rack without a counter simply never gets goods
    if (counter->CounterID != static_cast<int>(i) || counter->ShopNumber != shopnumber)
      engine::Log::Error(where + ": itemRacks[" + std::to_string(i) + "] has the counter " +
                         counter->gameObject()->Path() + " with CounterID " + std::to_string(counter->CounterID) +
                         " of " + std::string(Helper::NameOf(counter->ShopNumber)) + "; it should be " +
                         std::to_string(i) + " of " + std::string(Helper::NameOf(shopnumber)) +
                         ", or its stock steers the wrong rack's customers");
  }
}

void StoreManager::RefreshRacks() {
  // The count of racks bought in this shop, stored under the shop's name: never below none nor
  // above the racks there are (only those are activated).
  const int racks = static_cast<int>(itemRacks.size());
  const std::string_view key = Helper::NameOf(shopnumber);
  // An empty key leaves no stored count to read, so no rack is unlocked. The clamp keeps the loop
  // below inside itemRacks: a stored 9 in a shop with 6 racks activates indices 0 to 5.
  const int unlocked = key.empty() ? 0 : GlobalData::GetIntClamped(key, 0, racks);
  for (int i = 0; i < unlocked; ++i) itemRacks[static_cast<size_t>(i)].isActive = true;
}

engine::Transform* StoreManager::AssignSlotPointToCustomer(int AcceptitemType) {
  engine::World* w = world();
  if (!w) return nullptr;
  // Every rack takes part in the sort, active or not, and every one draws its tie-break,
  // so the random sequence does not depend on which racks qualify.
  order_.clear();
  for (size_t i = 0; i < itemRacks.size(); ++i)
    order_.push_back({itemRacks[i].priority, w->random().Value(), static_cast<int>(i)});
  // The draws are made before the sort, so comparing the same two racks twice gives the same
  // answer, which std::sort requires. Priorities 3, 5, 5 with draws 0.1, 0.8, 0.2 give the order
  // 2, 1, 0; the index decides when two draws are equal.
  std::sort(order_.begin(), order_.end(), [](const RackOrder& x, const RackOrder& y) {
    if (x.priority != y.priority) return x.priority > y.priority;
    if (x.tieBreak != y.tieBreak) return x.tieBreak < y.tieBreak;
    return x.index < y.index;
  });

  for (const RackOrder& entry : order_) {
    Helper::ItemRack& rack = itemRacks[static_cast<size_t>(entry.index)];
    if (!rack.isActive || static_cast<int>(rack.itemType) != AcceptitemType) continue;
    // A rack whose slots are all taken falls through to the next one in the order, so a
    // well-stocked but crowded rack does not turn the customer away.
    for (size_t s = 0; s < rack.slotPoints.size(); ++s) {
      Helper::SlotPoint& slot = rack.slotPoints[s];
      if (slot.isSlotOccupied) continue;
      // Marked before the slot is handed out, so the next call cannot give the same place to a
      // second customer. ReleaseSlotPoint does not undo this.
      slot.isSlotOccupied = true;
      rack.currentActiveCustomer += 1;
      CustomerManager* spawner = customerManager.Get();
      if (!spawner) spawner = game::ShopContext::Of(*w).Shop(shopnumber).spawner.Get();
      if (spawner) {
        spawner->RandomrackID = entry.index;
        spawner->RandomSlotID = static_cast<int>(s);
      }
      return slot.slotTransform.Get();
    }
  }
  return nullptr;
}

Counter* StoreManager::GetSaleCounter() const {
  return itemRacks.empty() ? nullptr : itemRacks.front().counterStorage.Get();
}

Counter* StoreManager::GetSaleCounter(int itemTopick) {
  TempitemRacks.clear();
  for (size_t i = 0; i < itemRacks.size(); ++i)
    if (itemRacks[i].isActive && static_cast<int>(itemRacks[i].itemType) == itemTopick)
      TempitemRacks.push_back(static_cast<int>(i));
  if (TempitemRacks.empty()) return nullptr;
  engine::World* w = world();
  // The draw indexes the list of candidates, not itemRacks: with racks 1 and 4 matching, the list
  // is {1, 4} and a pick of 1 means rack 4. Without a world the first match is taken.
  const int pick = w ? w->random().Range(0, static_cast<int>(TempitemRacks.size())) : 0;
  return itemRacks[static_cast<size_t>(TempitemRacks[static_cast<size_t>(pick)])].counterStorage.Get();
}

// Entries keep their machine's position instead of closing up: with Machines[0] inactive and
// Machines[1] active the result is {empty, Machines[1]} and activeMachines is 1, so callers must
// test each entry. The returned reference is to a member that the next call rebuilds.
const std::vector<engine::Ref<Machine>>& StoreManager::GetAllMachines() {
  activeMachines = 0;
  tempMachines.assign(kMachineViewSize, engine::Ref<Machine>());
  const size_t n = std::min(Machines.size(), kMachineViewSize);
  for (size_t i = 0; i < n; ++i) {
    const Machine* machine = Machines[i].Get();
    if (!machine || !machine->isActive) continue;
    activeMachines += 1;
    tempMachines[i] = Machines[i];
  }
  return tempMachines;
}

Counter* StoreManager::GetPackageCounter() const { return PackageCounter.Get(); }
Counter* StoreManager::GetDriveThruCounter() const { return DriveThruCounter.Get(); }
