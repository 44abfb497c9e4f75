// Slot assignment runs for every customer spawned, and workers look up counters and
// machines whenever they decide: once warm, none of it allocates. Counts global operator
// new; this file replaces it for the test binary.
#include <string>

#include "tests/game/selling/CounterFixture.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace selling_test {
namespace {

using Helper::ItemType;

TEST(SellingAllocationTest, SlotAssignmentAndCounterLookupsAllocateNothing) {
  CounterWorld cw;
  StoreManager* store = cw.store;
  for (int r = 0; r < 3; ++r) {
    Helper::ItemRack rack;
    rack.itemType = ItemType::Item;
    rack.isActive = true;
    rack.priority = r % 2;
    for (int s = 0; s < 4; ++s)
      rack.slotPoints.push_back({cw.w.world.CreateObject("Slot" + std::to_string(r * 4 + s))->transform(), false});
    store->itemRacks.push_back(rack);
  }
  // Warm: the scratch lists grow to the racks there are now.
  store->AssignSlotPointToCustomer(static_cast<int>(ItemType::Item));
  store->GetSaleCounter(static_cast<int>(ItemType::Item));
  store->GetAllMachines();

  const uint64_t before = gHeapAllocations.load();
  int assigned = 0;
  for (int i = 0; i < 200; ++i) {
    if (store->AssignSlotPointToCustomer(static_cast<int>(ItemType::Item))) ++assigned;
    if (i % 12 == 11)  // the customers leave
      for (Helper::ItemRack& rack : store->itemRacks)
        for (Helper::SlotPoint& point : rack.slotPoints) point.isSlotOccupied = false;
    store->GetSaleCounter(static_cast<int>(ItemType::Item));
    store->GetAllMachines();
  }
  EXPECT_EQ(gHeapAllocations.load() - before, 0u);
  EXPECT_GT(assigned, 150) << "the customers did get slots";
}

}  // namespace
}  // namespace selling_test
