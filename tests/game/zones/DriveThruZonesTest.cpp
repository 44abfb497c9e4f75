// The zones that serve the drive-thru window: hiring its cashier staffs the window at once
// and on every later launch, and a drive-thru upgrade level sets the window's time per item.
#include <gtest/gtest.h>

#include "game/selling/DriveThruSalePoint.h"
#include "game/zones/UpgradeNode.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// Places a drive-thru window next to a zone that pays for it, and checks the window before the
// purchase, after it and after a restart. The scene text starts with a comma because it is
// appended to the zone's own. The window is never named in the zone's fields; the tests reach it
// by path and confirm that it is the registered Instance.
const char* kWindow = R"(,
    {"name": "Window", "position": [0, 0, 20], "components": [{"type": "DriveThruSalePoint", "Cashier": "Window/Cashier"}],
     "children": [{"name": "Cashier", "active": false}]})";

TEST(DriveThruZones, TheHiredCashierStaffsTheWindowNowAndOnLaterLaunches) {
  ZoneWorld w(
      Zone("Hire", 0.0f, "HireCashier",
           R"("Type": "DriveThruCounter", "CashierPrice": 10, "DeductCurrencyAmount": 5, "PriceText": "Hire/Label")") +
          kWindow,
      100);
  auto* window = w.Get<DriveThruSalePoint>("Window");
  ASSERT_EQ(DriveThruSalePoint::Instance.get(), window);
  EXPECT_FALSE(window->isCashier) << "no cashier before the hire";
  EXPECT_FALSE(w.Find("Window/Cashier")->activeSelf());
  w.Enter("Hire");
  w.PayUntilIdle();
  EXPECT_EQ(w.prefs().GetInt("CashierAtDriveThruCounter"), 1);
  EXPECT_TRUE(window->isCashier);
  EXPECT_TRUE(w.Find("Window/Cashier")->activeSelf());

  w.Leave();
  w.Restart();
  EXPECT_TRUE(w.Get<DriveThruSalePoint>("Window")->isCashier) << "staffed from the start of the next launch";
  EXPECT_TRUE(w.Find("Window/Cashier")->activeSelf());
}

TEST(DriveThruZones, ADriveThruLevelSetsTheWindowsTimePerItem) {
  ZoneWorld w(Zone("Node", 0.0f, "UpgradeNode",
                   R"("Node": "DriveThruCounter", "Prices": [10, 10], "TimeToPerformTask": [1.5, 1.0, 0.5],
                      "MaxUpgrade": 2, )" +
                       Parts("Node", false)) +
                  kWindow,
              100);
  auto* window = w.Get<DriveThruSalePoint>("Window");
  // The level is the index into TimeToPerformTask, so two prices need three times: level 0 gives
  // 1.5, level 1 gives 1.0.
  EXPECT_FLOAT_EQ(window->TimeToSalePerItem, 1.5f) << "level 0 in force from the start";
  w.Enter("Node");
  w.PayUntilIdle();
  // The balance of 100 would cover both prices of 10, yet paying until idle buys one level only.
  EXPECT_EQ(w.Get<UpgradeNode>("Node")->CurrentUpgrade, 1);
  EXPECT_FLOAT_EQ(window->TimeToSalePerItem, 1.0f);
  w.Leave();
  w.Restart();
  EXPECT_FLOAT_EQ(w.Get<DriveThruSalePoint>("Window")->TimeToSalePerItem, 1.0f)
      << "the level bought, on the next launch";
}

}  // namespace
}  // namespace zones_test
