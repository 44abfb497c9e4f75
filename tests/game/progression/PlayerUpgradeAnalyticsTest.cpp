// What the player's upgrades report to analytics in the shipped first shop: the paid and the
// rewarded speed level and the rewarded capacity level send the level reached to both
// services; a paid capacity level sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/progression/UpgradesFixture.h"
#include "tests/game/services/AnalyticsWorld.h"

namespace progression_test {
namespace {

const std::string kSpeedPaid = std::string(kSpeedRow) + "/PlayerSpeedButton";
const std::string kCapacityPaid = std::string(kCapacityRow) + "/PlayerCapacityButton";

TEST(PlayerUpgradeAnalyticsTest, EachPurchaseReportsTheLevelItReached) {
  struct Case {
    const char* label;
    std::function<void(Shop&)> buy;
    std::vector<std::string> sent;
  } cases[] = {
      {"paid speed",
       [](Shop& s) { ASSERT_TRUE(s.Press(kSpeedPaid)); },
       {R"(Quenlio_Buy_Player_ {"Quenlo_Buy_Player":"Speed_1"})", "Quenlio_Buy_Player_Speed_1",
        R"(Complete ["Quenlio","Speed_1"])"}},
      {"rewarded speed, twice",
       [](Shop& s) {
         // Two payouts in a row must report levels 1 and 2 in that order, with three lines for
         // each.
         s.Upgrades()->UpgradeSpeedRewarded();
         s.Upgrades()->UpgradeSpeedRewarded();
       },
       {R"(Quenlio_Buy_Player_ {"Quenlo_Buy_Player":"Speed_1"})", "Quenlio_Buy_Player_Speed_1",
        R"(Complete ["Quenlio","Speed_1"])", R"(Quenlio_Buy_Player_ {"Quenlo_Buy_Player":"Speed_2"})",
        "Quenlio_Buy_Player_Speed_2", R"(Complete ["Quenlio","Speed_2"])"}},
      {"rewarded capacity",
       [](Shop& s) { s.Upgrades()->UpgradeCapacityRewarded(); },
       {R"(Quenlio_Buy_Player_ {"Quenlo_Buy_Player":"Capacity_Rewarded1"})", "Quenlio_Buy_Player_Capacity_Rewarded1",
        R"(Complete ["Quenlio","Capacity_Rewarded1"])"}},
      {"paid capacity", [](Shop& s) { ASSERT_TRUE(s.Press(kCapacityPaid)); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    analyticstest::TempDir dir;
    const std::string file = dir.File("analytics.jsonl");
    // The analytics part is replaced by services that write to this case's own file, so no case
    // sees another's lines.
    game::WorldParts parts = Shop::Quiet();
    parts.analytics = std::make_unique<engine::AnalyticsServices>(file);
    Shop shop(3, std::move(parts));
    // 400 pays for either first level, speed at 250 or capacity at 200.
    ReturningPlayer(shop.prefs, 400);
    shop.Start();
    analyticstest::Connect(shop.world, *engine::AnalyticsServices::Of(&shop.world));
    shop.EnterRoom();
    // Whatever was sent up to here is cut off the front of the later list, so just the purchase's
    // own lines are compared.
    const std::vector<std::string> before = analyticstest::Sent(file);
    // The assertion on the button press matters most for paid capacity, which expects no lines: a
    // press that failed would otherwise look like a pass. A failed ASSERT in there leaves the
    // lambda alone, so the comparison below still runs.
    c.buy(shop);
    std::vector<std::string> sent = analyticstest::Sent(file);
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // Comparing whole lists also fails on an extra line or a changed order.
    EXPECT_EQ(sent, c.sent);
  }
}

}  // namespace
}  // namespace progression_test
