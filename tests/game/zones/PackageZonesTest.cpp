// The package-table upgrade zone: a level bought sets the table's time per good, at once and
// on every later launch, and a table placed after the zone in the scene hears it all the same.
#include <gtest/gtest.h>

#include "game/selling/PackageTable.h"
#include "game/zones/UpgradeNode.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// A table with nothing to pack (it says so in its start), after the zone in scene order.
const char* kTable = R"(,
    {"name": "Table", "position": [0, 0, 20], "components": [{"type": "PackageTable"}]})";

TEST(PackageZones, APackageTableLevelSetsTheTablesTimePerGood) {
  ZoneWorld w(Zone("Node", 0.0f, "UpgradeNode",
                   R"("Node": "PackageTableCounter", "Prices": [10, 10], "TimeToPerformTask": [3, 2.2, 1.5],
                      "MaxUpgrade": 2, )" +
                       Parts("Node", false)) +
                  kTable,
              100);
  auto* table = w.Get<PackageTable>("Table");
  ASSERT_EQ(PackageTable::Instance.get(), table);
  EXPECT_FLOAT_EQ(table->TimeToSalePerItem, 3.0f) << "level 0 in force from the start";
  w.Enter("Node");
  w.PayUntilIdle();
  EXPECT_EQ(w.Get<UpgradeNode>("Node")->CurrentUpgrade, 1);
  EXPECT_FLOAT_EQ(table->TimeToSalePerItem, 2.2f);
  w.Leave();
  w.Restart();
  EXPECT_FLOAT_EQ(w.Get<PackageTable>("Table")->TimeToSalePerItem, 2.2f) << "the level bought, on the next launch";
}

}  // namespace
}  // namespace zones_test
