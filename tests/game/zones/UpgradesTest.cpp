// Levelled zones: a station's upgrade node and a machine's upgrade zone. Each level costs its
// own price, paid 1 a frame; a paid level raises what the station or machine does, the next
// level's price is asked on the next visit, the zone hides after the last level, and what is
// left of a level survives a restart (a node's on pause and quit, a machine's on pause too).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/WorldText.h"
#include "game/production/Machine.h"
#include "game/selling/SalePoint.h"
#include "game/zones/MachineUpgrade.h"
#include "game/zones/UpgradeNode.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// Index is the level, so three levels need four times: kTimes[0] holds before any purchase,
// kTimes[3] after the third. The scenes below write the same numbers into TimeToPerformTask as
// text, so a change here must be made there too.
const float kTimes[] = {1.5f, 1.2f, 0.9f, 0.6f};

// The text starts with the zone and ends without a comma, so a test can append kAnalyticsWrappers,
// which brings its own. Effects starts inactive, so finding it active later proves that a level
// switched it on.
std::string NodeFloor() {
  return Zone("Node", 0.0f, "UpgradeNode",
              R"("Node": "SaleCounter", "Prices": [1000, 2000, 3000], "TimeToPerformTask": [1.5, 1.2, 0.9, 0.6],
                 "MaxUpgrade": 3, "UpgradeEffects": "Effects", )" +
                  Parts("Node", false)) +
         R"(,
    {"name": "Effects", "active": false},
    {"name": "Sale", "position": [0, 0, 20], "components": [{"type": "SalePoint"}]})";
}

// Each pass of the loop is one visit: check the label, walk in, pay until the balance rests, check
// the results, walk out. The levels build on each other within one launch, so a failure in one
// pass usually carries into the next.
TEST(UpgradeNode, EachLevelCostsItsPriceAndShortensTheStationsTimeUntilTheLast) {
  ZoneWorld w(NodeFloor() + kAnalyticsWrappers, 10000);
  auto* node = w.Get<UpgradeNode>("Node");
  auto* sale = w.Get<SalePoint>("Sale");
  ASSERT_NE(sale, nullptr);
  // Nothing is paid yet: the node has already put the time of level 0 on the sale point while
  // loading.
  EXPECT_FLOAT_EQ(sale->TimeToSalePerItem, kTimes[0]);
  EXPECT_TRUE(w.log().Contains("Current Upgrade 0"));

  const int prices[] = {1000, 2000, 3000};
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(w.Get<engine::ui::WorldText>("Node/Label")->text, std::to_string(prices[level]));
    // Read before Enter, because Enter itself runs frames and a payment made in them must count
    // towards the price.
    const int before = w.cash();
    w.Enter("Node");
    // This returns after 30 frames in a row without a payment. The player is still in the zone
    // with cash left, so stopping at exactly the price also shows that the next level is not
    // charged on the same visit. Those idle frames last about half a second, short enough for the
    // 2 s effect to be still showing below.
    const std::vector<int> steps = w.PayUntilIdle();
    EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [](int s) { return s == 1; })) << "1 a frame";
    EXPECT_EQ(before - w.cash(), prices[level]) << "exactly the level's price";
    EXPECT_EQ(w.prefs().GetInt("UpgradeNodesNode"), level + 1);
    EXPECT_EQ(node->CurrentUpgrade, level + 1);
    EXPECT_FLOAT_EQ(sale->TimeToSalePerItem, kTimes[level + 1]);
    EXPECT_TRUE(w.log().Contains("Current Upgrade " + std::to_string(level + 1)));
    EXPECT_TRUE(w.Find("Effects")->activeSelf());
    w.StepSeconds(2.0);
    EXPECT_FALSE(w.Find("Effects")->activeSelf()) << "the effect shows for 2 s";
    // The player has to be outside before the next pass, or its Enter would not be a new visit and
    // the next price would not be asked.
    w.Leave();
  }
  EXPECT_TRUE(node->isFullUpgraded);
  EXPECT_FALSE(w.Find("Node")->activeSelf()) << "hidden after the last level";
  EXPECT_EQ(w.cash(), 10000 - 6000);
  // Each level to the event service as the node's name and the level reached; no progression.
  std::vector<std::string> reported;
  // The whole list is compared in order, two lines for each level: first the event with the value
  // as its parameter, then the one with the value in its name. Level 1 gives the value "Node1". A
  // missing, extra or swapped line fails the comparison.
  for (int level = 1; level <= 3; ++level) {
    const std::string value = "Node" + std::to_string(level);
    reported.push_back(R"(Quenlio_Upgrade_Items_ {"Quenlo_Upgrade_Items_":")" + value + R"("})");
    reported.push_back("Quenlio_Upgrade_Items_" + value);
  }
  EXPECT_EQ(w.Reported(), reported);

  // The restart destroys the old world, so node and sale are dangling from here on and objects
  // must be looked up again.
  w.Restart();
  EXPECT_FALSE(w.Find("Node")->activeSelf());
  EXPECT_FLOAT_EQ(w.Get<SalePoint>("Sale")->TimeToSalePerItem, kTimes[3]) << "the last level's time on every launch";
}

// A shop's node speeds up every sale point of its shop, the hidden shelf's too (bought later,
// it serves at the paid pace), and leaves another shop's alone, whichever sale point the game
// happened to create first. A node that names no shop speeds up the first one created.
TEST(UpgradeNode, ASaleCounterLevelSpeedsUpEverySalePointOfItsShop) {
  // The two cases mirror each other after one level: with a shop named, its three points go to 1.2
  // and the other stays at 1.5; with none named, only the other goes to 1.2.
  struct Case {
    bool namesShop;
    float shop[3];  // the shop's three sale points, after one level
    float other;    // the other shop's sale point, created first
  };
  for (const Case& c : {Case{true, {kTimes[1], kTimes[1], kTimes[1]}, kTimes[0]},
                        Case{false, {kTimes[0], kTimes[0], kTimes[0]}, kTimes[1]}}) {
    SCOPED_TRACE(c.namesShop ? "names its shop" : "names no shop");
    std::string racks;
    std::string points;
    // The loop writes two matching lists: the shop's racks, which refer to the sale points by
    // path, and the sale points themselves. Sale2 is the hidden one.
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      racks += std::string(i ? ", " : "") + R"({"itemType": "Item", "salePointRankItem": "Shop/Sale)" + n + R"("})";
      // Every entry starts with a comma and a space, the first included, so the scene below drops
      // two characters with substr(2) to keep the JSON valid.
      points += R"(, {"name": "Sale)" + n + R"(", "active": )" + (i == 2 ? "false" : "true") +
                R"(, "components": [{"type": "SalePoint"}]})";
    }
    // OtherSale has to stay first in the scene: the objects are created in this order, and both
    // cases rest on it being the first sale point.
    ZoneWorld w(
        R"({"name": "OtherSale", "position": [0, 0, 20], "components": [{"type": "SalePoint"}]},
                   {"name": "Shop", "position": [0, 0, 30],
                    "components": [{"type": "StoreManager", "shopnumber": "Shop2", "itemRacks": [)" +
            racks + R"(]}], "children": [)" + points.substr(2) + R"(]},
                   )" +
            Zone("Node", 0.0f, "UpgradeNode",
                 R"("Node": "SaleCounter", "Prices": [1000, 2000, 3000], "TimeToPerformTask": [1.5, 1.2, 0.9, 0.6],
                                "MaxUpgrade": 3, )" +
                     std::string(c.namesShop ? R"("storeManager": "Shop", )" : "") + Parts("Node", false)),
        10000);
    // A failed load inside ZoneWorld only leaves its Launch function, not this test, so the test
    // has to stop here before it uses null pointers.
    ASSERT_NE(w.Get<UpgradeNode>("Node"), nullptr) << "the scene loads";
    // Without this the case that names no shop could pass or fail for the wrong reason, since it
    // expects the first created point to be the one that changes.
    ASSERT_EQ(SalePoint::Instance.get(), w.Get<SalePoint>("OtherSale")) << "created first";
    w.Enter("Node");
    w.PayUntilIdle();
    ASSERT_EQ(w.prefs().GetInt("UpgradeNodesNode"), 1);
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(w.Get<SalePoint>(("Shop/Sale" + std::to_string(i)).c_str())->TimeToSalePerItem, c.shop[i]) << i;
    EXPECT_FLOAT_EQ(w.Get<SalePoint>("OtherSale")->TimeToSalePerItem, c.other);

    // A restart gives the hidden shelf the paid pace before it is ever shown.
    w.Restart();
    // Sale2 is inactive again, as the scene is rebuilt from the same text. When no shop is named,
    // the expected time is still the 1.5 of level 0.
    EXPECT_FLOAT_EQ(w.Get<SalePoint>("Shop/Sale2")->TimeToSalePerItem, c.shop[2]);
  }
}

// If 490 were paid into the second level, the balance would be 8510 and the next launch would ask
// for 2000 - 490 = 1510.
TEST(UpgradeNode, ARestartInTheMiddleOfALevelAsksForWhatWasLeft) {
  ZoneWorld w(NodeFloor(), 10000);
  w.Enter("Node");
  w.PayUntilIdle();  // level 0 paid
  w.Leave();
  w.Enter("Node");
  w.Step(500);
  w.Leave();
  // Measured after Leave, so that a step paid on the way out is counted. The amount is worked out
  // from the balance because it depends on the delay before the first step; the two asserts make
  // sure the level is begun but not finished.
  const int paidIntoSecond = 10000 - 1000 - w.cash();
  ASSERT_GT(paidIntoSecond, 0);
  ASSERT_LT(paidIntoSecond, 2000);

  w.Restart();
  auto* node = w.Get<UpgradeNode>("Node");
  EXPECT_EQ(node->CurrentUpgrade, 1);
  EXPECT_EQ(node->Price, 2000 - paidIntoSecond);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Node/Label")->text, std::to_string(2000 - paidIntoSecond));
  EXPECT_FLOAT_EQ(w.Get<SalePoint>("Sale")->TimeToSalePerItem, kTimes[1]);
  // The frames give the bar time to move. Measured against the full 2000 it would show a part
  // already filled; it has to stay at 0, because the remainder is the new whole.
  w.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(w.Find("Node/Bar/Filler")->transform()->localScale().y, 0.0f)
      << "what is left counts as the level's whole price";

  // Only the remainder is charged, and the third level then asks its full 3000: the earlier part
  // payment counts once and does not carry over.
  const int before = w.cash();
  w.Enter("Node");
  w.PayUntilIdle();
  EXPECT_EQ(before - w.cash(), 2000 - paidIntoSecond);
  EXPECT_EQ(w.prefs().GetInt("UpgradeNodesNode"), 2);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Node/Label")->text, "3000");
}

// Thirty frames go well past the delay before the first step, so the step has run and been refused
// rather than not yet started.
TEST(UpgradeNode, AnEmptyBalanceIsRefused) {
  ZoneWorld w(NodeFloor(), 0);
  w.Enter("Node");
  w.Step(30);
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Node/Label")->text, "1000");
  EXPECT_TRUE(w.Get<UpgradeNode>("Node")->IsInvoking(UpgradeNode::kStepName))
      << "it keeps asking while the player stays";
}

// There is one more time than there are prices, as level 0 has a time but no price; MaxUpgrade 3
// therefore needs 3 and 4. With a single price of 10, the balance goes from 1000 to 990 and stays
// there on the second visit.
TEST(UpgradeNode, ShortTablesAreReportedAndTheNodeStopsAtTheirEnd) {
  ZoneWorld w(Zone("Node", 0.0f, "UpgradeNode",
                   R"("Prices": [10], "TimeToPerformTask": [1.5, 1.2], "MaxUpgrade": 3, )" + Parts("Node", false)),
              1000);
  EXPECT_TRUE(w.log().Contains(
      "UpgradeNode 'Node': MaxUpgrade 3 needs 3 Prices and 4 TimeToPerformTask entries; it has 1 and 2"));
  w.Enter("Node");
  w.PayUntilIdle();
  EXPECT_EQ(w.cash(), 990) << "the one level it has a price for";
  EXPECT_EQ(w.prefs().GetInt("UpgradeNodesNode"), 1);
  EXPECT_TRUE(w.log().Contains("Prices has no entry for level 1"));
  w.Leave();
  w.Enter("Node");
  w.Step(30);
  EXPECT_EQ(w.cash(), 990) << "nothing is asked for a level without a price";
}

// A machine with the game's machine table; its zone lies in front of it.
std::string MachineFloor() {
  // Here the effect belongs to the machine, not to the zone, and is its child, so it is found as
  // Oven/Effects.
  return Zone("MachineZone", 0.0f, "MachineUpgrade", R"("machine": "Oven", )" + Parts("MachineZone", false)) + R"(,
    {"name": "Oven", "position": [0, 0, 20],
     "components": [{"type": "Machine", "MachineData": "MachineObjectData", "UpgradeEffects": "Oven/Effects"}],
     "children": [{"name": "Effects", "active": false}]})";
}

TEST(MachineUpgrade, EachLevelRaisesTheMachinesCapacityAndRestartsItsProduction) {
  ZoneWorld w(MachineFloor() + kAnalyticsWrappers, 100000);
  auto* oven = w.Get<Machine>("Oven");
  const Helper::MachineData table = oven->MachineData.config()->Data;  // a copy: outlives the launch
  // With no levels the loop below would not run and its checks would pass without testing
  // anything.
  ASSERT_GE(table.MaxUpgradeLevel, 1);
  EXPECT_EQ(oven->Data()->MaxItemProduced, table.MachineUpgrades[0].UpgradeValue);

  for (int level = 0; level < table.MaxUpgradeLevel; ++level) {
    SCOPED_TRACE(level);
    // Entry n holds the price of going from level n to n + 1, but the capacity at level n. So the
    // first purchase pays the Price of entry 0 and gets the UpgradeValue of entry 1, and the table
    // needs one entry more than it has levels.
    const int price = table.MachineUpgrades[static_cast<size_t>(level)].Price;
    EXPECT_EQ(w.Get<engine::ui::WorldText>("MachineZone/Label")->text, std::to_string(price));
    // Stopped by hand, so that production running after the payment can only come from the
    // upgrade.
    oven->StopProduction();
    const int before = w.cash();
    w.Enter("MachineZone");
    // The default limit is 20000 frames. At 1 a frame, a table price near or above that would end
    // the wait before the level is paid.
    w.PayUntilIdle();
    EXPECT_EQ(before - w.cash(), price);
    EXPECT_EQ(w.prefs().GetInt("currentMachineUpgradeLevelOven"), level + 1);
    EXPECT_EQ(oven->Data()->CurrentUpgradeLevel, level + 1);
    EXPECT_EQ(oven->Data()->MaxItemProduced, table.MachineUpgrades[static_cast<size_t>(level) + 1].UpgradeValue);
    EXPECT_TRUE(oven->isProductionRunning) << "the machine produces again";
    EXPECT_TRUE(w.Find("Oven/Effects")->activeSelf());
    w.StepSeconds(2.0);
    EXPECT_FALSE(w.Find("Oven/Effects")->activeSelf());
    w.Leave();
  }
  EXPECT_FALSE(w.Find("MachineZone")->activeSelf()) << "hidden after the last level";
  std::vector<std::string> reported;
  // Three lines for each level, in this order: the two events a node also sends, then a completed
  // progression step.
  for (int level = 1; level <= table.MaxUpgradeLevel; ++level) {
    const std::string value = "Oven" + std::to_string(level);
    reported.push_back(R"(Quenlio_Upgrade_Items_ {"Quenlo_Upgrade_Items_":")" + value + R"("})");
    reported.push_back("Quenlio_Upgrade_Items_" + value);
    reported.push_back(R"(Complete ["Quenlio","Machine_Upgrade)" + value + R"("])");
  }
  EXPECT_EQ(w.Reported(), reported);

  // The oven pointer is dead after this; table is still usable because it is a copy.
  w.Restart();
  EXPECT_FALSE(w.Find("MachineZone")->activeSelf());
  EXPECT_EQ(w.Get<Machine>("Oven")->Data()->MaxItemProduced,
            table.MachineUpgrades[static_cast<size_t>(table.MaxUpgradeLevel)].UpgradeValue);
}

TEST(MachineUpgrade, WhatIsLeftIsSavedOnPauseAndAskedForOnTheNextLaunch) {
  ZoneWorld w(MachineFloor(), 100000);
  const int price = w.Get<Machine>("Oven")->MachineData.config()->Data.MachineUpgrades[0].Price;
  // Sixty frames at 1 a frame cannot reach a price above 100, so the pause falls inside the level.
  ASSERT_GT(price, 100);
  w.Enter("MachineZone");
  w.Step(60);
  const int paid = 100000 - w.cash();
  ASSERT_GT(paid, 0);
  w.world().SetApplicationPaused(true);
  EXPECT_EQ(w.prefs().GetInt("AreaPriceOven0"), price - paid) << "saved on pause, not only on quit";
  w.world().SetApplicationPaused(false);
  w.Leave();

  w.Restart();
  auto* zone = w.Get<MachineUpgrade>("MachineZone");
  EXPECT_EQ(zone->Price, price - paid);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("MachineZone/Label")->text, std::to_string(price - paid));
  const int before = w.cash();
  w.Enter("MachineZone");
  w.PayUntilIdle();
  EXPECT_EQ(before - w.cash(), price - paid);
  EXPECT_EQ(w.prefs().GetInt("currentMachineUpgradeLevelOven"), 1);
}

TEST(MachineUpgrade, AZoneWithoutItsMachineTakesNoCash) {
  ZoneWorld w(Zone("MachineZone", 0.0f, "MachineUpgrade", Parts("MachineZone", false)), 100);
  EXPECT_TRUE(w.log().Contains("MachineUpgrade 'MachineZone': no machine set; the zone sells nothing"));
  w.Enter("MachineZone");
  w.Step(30);
  EXPECT_EQ(w.cash(), 100);
}

TEST(MachineUpgrade, AnEmptyBalancePaysNothing) {
  ZoneWorld w(MachineFloor(), 0);
  // The price comes from the machine's table, so the label is compared with its own text from
  // before the visit instead of a fixed number.
  const std::string label = w.Get<engine::ui::WorldText>("MachineZone/Label")->text;
  w.Enter("MachineZone");
  w.Step(30);
  EXPECT_EQ(w.cash(), 0);
  EXPECT_EQ(w.Get<MachineUpgrade>("MachineZone")->CashReduct, 0);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("MachineZone/Label")->text, label);
}

}  // namespace
}  // namespace zones_test
