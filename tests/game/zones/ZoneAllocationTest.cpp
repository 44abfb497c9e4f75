// Paying into a zone allocates nothing per step once warm: the step, the label, the bar's
// tween, the ledger and the feedback run on pools and short strings.
#include <gtest/gtest.h>

#include "tests/game/zones/ZonesFixture.h"
#include "tests/support/CountingAllocator.h"

namespace zones_test {
namespace {

using testsupport::gHeapAllocations;

TEST(ZoneAllocation, PayingInAllocatesNothingOnceWarm) {
  const std::string floor =
      Zone("A", 0.0f, "Area", R"("Type": "HR", "shopname": "Shop2", "Price": 2000, )" + Parts("A")) + "," +
      Zone("N", 6.0f, "UpgradeNode",
           R"("Prices": [5000, 5000, 5000], "TimeToPerformTask": [1, 1, 1, 1], )" + Parts("N", false)) +
      "," + Zone("R", 12.0f, "Area", R"("Type": "HR", "Price": 100000, )" + Parts("R"));
  ZoneWorld w(floor, 100000);
  for (const char* zone : {"A", "N"}) {
    SCOPED_TRACE(zone);
    w.Enter(zone);
    w.Step(20);  // warm: the first steps grow the pools, the store takes its keys
    const int before = w.cash();
    const uint64_t allocations = gHeapAllocations.load();
    w.Step(60);
    EXPECT_EQ(gHeapAllocations.load() - allocations, 0u);
    EXPECT_LT(w.cash(), before) << "it was paying all along";
    w.Leave();
  }
  // A refused step (no cash) allocates nothing either.
  w.SetCash(0);
  w.Enter("R");
  w.Step(10);
  const uint64_t allocations = gHeapAllocations.load();
  w.Step(30);
  EXPECT_EQ(gHeapAllocations.load() - allocations, 0u);
}

}  // namespace
}  // namespace zones_test
