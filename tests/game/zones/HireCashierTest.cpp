// Hiring a cashier: the step never takes more than the balance holds, the hire staffs the
// bill counter and stores the shop's cashier key, the upgrade zone shows 5 s later (also on
// later launches), and a partly paid hire keeps what is left across launches.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/ui/WorldText.h"
#include "game/selling/BillCounter.h"
#include "game/zones/HireCashier.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// Builds a hire zone, the same shop's bill counter with a hidden cashier, and a hidden upgrade
// zone, then pays the hire in steps of the given size. PayUntilIdle returns the amount of each
// step, so the tests compare whole payment sequences as well as the final balance. The zone's type
// decides which key is stored and whether the bill counter gets staffed.
std::string CashierFloor(const char* type, const char* shop, int price, int step) {
  return Zone(
             "Hire", 0.0f, "HireCashier",
             std::string(R"("Type": ")") + type + R"(", "shopname": ")" + shop + R"(", "CashierPrice": )" +
                 std::to_string(price) + R"(, "DeductCurrencyAmount": )" + std::to_string(step) +
                 R"(, "PriceText": "Hire/Label", "AreaObject": "Hire/Marker", "billcounter": "Bill", "UpgradeNodeArea": "Upgrade")") +
         std::string(R"(,
    {"name": "Bill", "position": [0, 0, 20], "components": [{"type": "BillCounter", "shopname": ")") +
         shop + R"(", "Cashier": "Bill/Cashier"}],
     "children": [{"name": "Cashier", "active": false}]},
    {"name": "Upgrade", "active": false})";
}

TEST(HireCashier, AStepNeverTakesMoreThanTheBalanceHolds) {
  ZoneWorld w(CashierFloor("CustomerCounter", "Shop1", 100, 5), 3);
  w.Enter("Hire");
  const std::vector<int> steps = w.PayUntilIdle();
  // A balance of 3 is below the step of 5, so one step of 3 is paid and 97 is left.
  EXPECT_EQ(steps, std::vector<int>{3});
  EXPECT_EQ(w.cash(), 0) << "the balance never goes below 0";
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Hire/Label")->text, "97");
  w.Step(20);
  EXPECT_EQ(w.cash(), 0) << "refused while empty";
  w.SetCash(12);
  // The short step of 3 did not lower the later ones: 12 is paid as 5, 5 and the remaining 2.
  EXPECT_EQ(w.PayUntilIdle(), (std::vector<int>{5, 5, 2})) << "full steps again once there is cash";
}

TEST(HireCashier, TheHireStaffsTheBillCounterAndShowsTheUpgradeZoneFiveSecondsLater) {
  ZoneWorld w(CashierFloor("CustomerCounter", "Shop2", 20, 5) + kAnalyticsWrappers, 100);
  auto* bill = w.Get<BillCounter>("Bill");
  ASSERT_FALSE(bill->isCashier);
  w.Enter("Hire");
  EXPECT_EQ(w.PayUntilIdle(), (std::vector<int>{5, 5, 5, 5}));
  auto* hire = w.Get<HireCashier>("Hire");
  EXPECT_TRUE(hire->IsUnLocked);
  EXPECT_EQ(w.prefs().GetInt("AreaHire"), 1);
  EXPECT_EQ(w.prefs().GetInt("CashierAtCustomerCounterShop2"), 1);
  EXPECT_TRUE(bill->isCashier);
  EXPECT_TRUE(w.Find("Bill/Cashier")->activeSelf());
  EXPECT_FALSE(w.Find("Hire/Marker")->activeSelf());
  EXPECT_FALSE(w.Get<engine::Collider>("Hire")->enabled());
  // Text, number and order of the reports must all match. The last one puts "Shop" before the
  // shop's name, which gives "ShopShop2".
  EXPECT_EQ(w.Reported(),
            (std::vector<std::string>{R"(Quenlio_Hire_Cashier_ {"Quenlo_Hire_Cashier":"Sale_Point_Cashier_Shop2"})",
                                      "Quenlio_Hire_Cashier_Sale_Point_Cashier_Shop2",
                                      R"(Complete ["Quenlio","Sale_Point_Cashier_ShopShop2"])"}));

  EXPECT_FALSE(w.Find("Upgrade")->activeSelf());
  // 0.5 + 4.3 = 4.8 s is still short of the 5 s delay; the next 0.3 s reaches 5.1 s.
  w.StepSeconds(4.3);  // PayUntilIdle ran 0.5 s past the hire
  EXPECT_FALSE(w.Find("Upgrade")->activeSelf());
  w.StepSeconds(0.3);
  EXPECT_TRUE(w.Find("Upgrade")->activeSelf());

  w.Leave();
  w.Restart();
  EXPECT_TRUE(w.Get<HireCashier>("Hire")->IsUnLocked);
  EXPECT_FALSE(w.Find("Hire/Marker")->activeSelf());
  // The upgrade zone starts hidden again on each launch, and the delay is counted anew from there.
  EXPECT_FALSE(w.Find("Upgrade")->activeSelf());
  w.StepSeconds(5.1);
  EXPECT_TRUE(w.Find("Upgrade")->activeSelf()) << "shown 5 s after a launch with the cashier hired";
  w.Enter("Hire");
  w.Step(20);
  EXPECT_EQ(w.cash(), 80) << "a hired cashier takes no more cash";
}

TEST(HireCashier, TheDriveThruCashierStoresItsOwnKey) {
  ZoneWorld w(CashierFloor("DriveThruCounter", "Shop1", 10, 5) + kAnalyticsWrappers, 100);
  w.Enter("Hire");
  w.PayUntilIdle();
  EXPECT_EQ(w.prefs().GetInt("CashierAtDriveThruCounter"), 1);
  // The zone still references the bill counter and carries a shop name, so an unset key here shows
  // that the type alone chose the other one.
  EXPECT_EQ(w.prefs().GetInt("CashierAtCustomerCounterShop1"), 0);
  EXPECT_FALSE(w.Get<BillCounter>("Bill")->isCashier) << "the sale counter's cashier is another hire";
  EXPECT_EQ(w.Reported(),
            (std::vector<std::string>{R"(Quenlio_Hire_Cashier_ {"Quenlo_Hire_Cashier":"Drive_Thru_Cashier"})",
                                      "Quenlio_Hire_Cashier_Drive_Thru_Cashier",
                                      R"(Complete ["Quenlio","Drive_Thru_Cashier"])"}));
}

TEST(HireCashier, WhatIsLeftToPayIsKeptAcrossLaunches) {
  ZoneWorld w(CashierFloor("CustomerCounter", "Shop1", 100, 5), 1000);
  w.Enter("Hire");
  // Six frames at 5 each pay 30 at most, so the price of 100 is certain to be still open when the
  // pause saves the remainder.
  w.Step(6);
  const int paid = 1000 - w.cash();
  ASSERT_GT(paid, 0);
  w.world().SetApplicationPaused(true);
  EXPECT_EQ(w.prefs().GetInt("AreaPriceHire"), 100 - paid);
  w.world().SetApplicationPaused(false);
  w.Leave();
  w.Restart();
  EXPECT_EQ(w.Get<HireCashier>("Hire")->CashierPrice, 100 - paid);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Hire/Label")->text, std::to_string(100 - paid));
  w.Enter("Hire");
  w.PayUntilIdle();
  // Cash carries over the restart, so one subtraction covers both launches.
  EXPECT_EQ(1000 - w.cash(), 100) << "the price is paid once over both launches";
  EXPECT_TRUE(w.Get<HireCashier>("Hire")->IsUnLocked);
}

}  // namespace
}  // namespace zones_test
