// What paying in shows and reports besides the balance: the cash counter's shake on a refused
// step (every zone but a machine's), the spend coins once per visit, and the analytics
// reports of a bought Area, built only for the services that exist.
#include <gtest/gtest.h>

#include "engine/ui/UiTypes.h"
#include "game/economy/CoinsManager.h"
#include "game/zones/Area.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// The game screen's cash counter (the panel the label sits in) and the coin effects.
const char* kScreen = R"(,
    {"name": "HUD", "components": [{"type": "Canvas"}],
     "children": [
       {"name": "CashPanel", "components": [{"type": "RectTransform", "sizeDelta": [160, 50]}],
        "children": [{"name": "CashText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
       {"name": "SpendTo", "components": [{"type": "RectTransform"}]},
       {"name": "Coin", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}, {"type": "Image"}]}]},
    {"name": "UI", "components": [{"type": "UIManager", "CashText": "HUD/CashPanel/CashText"}]},
    {"name": "Coins", "components": [{"type": "CoinsManager", "coinImage": "HUD/Coin", "target": "HUD/CashPanel",
                                      "targetTo": "HUD/SpendTo", "canvasRect": "HUD", "maxCoins": 10, "maxCoinsTo": 10}]})";

struct ShakeCase {
  const char* label;
  std::string zone;
  bool shakes;
};

TEST(PayInFeedback, ARefusedStepShakesTheCashCounterExceptAtAMachine) {
  const ShakeCase cases[] = {
      {"area", Zone("Z", 0.0f, "Area", R"("Type": "HR", "Price": 100, )" + Parts("Z")), true},
      {"cashier", Zone("Z", 0.0f, "HireCashier", R"("CashierPrice": 100, "PriceText": "Z/Label")"), true},
      {"station upgrade",
       Zone("Z", 0.0f, "UpgradeNode",
            R"("Prices": [100, 100, 100], "TimeToPerformTask": [1, 1, 1, 1], )" + Parts("Z", false)),
       true},
      {"machine upgrade",
       Zone("Z", 0.0f, "MachineUpgrade", R"("machine": "Oven", )" + Parts("Z", false)) +
           R"(, {"name": "Oven", "position": [0, 0, 20], "components": [{"type": "Machine", "MachineData": "MachineObjectData"}]})",
       false},
  };
  for (const ShakeCase& c : cases) {
    SCOPED_TRACE(c.label);
    ZoneWorld w(c.zone + kScreen, 0, {{"FirstPlay", 1}});
    engine::Transform* counter = w.Find("HUD/CashPanel")->transform();
    const glm::vec3 rest = counter->localScale();
    w.Enter("Z");
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
      w.Step();
      moved = moved || glm::distance(counter->localScale(), rest) > 1e-4f;
    }
    EXPECT_EQ(moved, c.shakes);
    w.Leave();
    w.StepSeconds(1.0);
    EXPECT_NEAR(glm::distance(counter->localScale(), rest), 0.0f, 1e-5f) << "back at rest once the refusals stop";

    w.SetCash(1000);
    w.Enter("Z");
    bool movedWhilePaying = false;
    for (int i = 0; i < 30; ++i) {
      w.Step();
      movedWhilePaying = movedWhilePaying || glm::distance(counter->localScale(), rest) > 1e-4f;
    }
    EXPECT_LT(w.cash(), 1000);
    EXPECT_FALSE(movedWhilePaying) << "a paid step does not shake";
  }
}

TEST(PayInFeedback, TheSpendCoinsPlayOncePerVisit) {
  ZoneWorld w(Zone("Z", 0.0f, "Area", R"("Type": "HR", "Price": 2400, )" + Parts("Z")) + kScreen, 100000,
              {{"FirstPlay", 1}});
  auto* coins = w.Get<CoinsManager>("Coins");
  ASSERT_EQ(coins->freeCoinsTo(), 10);
  w.Enter("Z");
  w.Step(2);
  EXPECT_EQ(coins->freeCoinsTo(), 0) << "ten coins fly at the first step";
  w.StepSeconds(2.0);
  EXPECT_LT(w.cash(), 100000 - 100);
  EXPECT_EQ(coins->freeCoinsTo(), 10) << "landed, and not played again during the visit";
  w.Leave();
  w.Enter("Z");
  w.Step(2);
  EXPECT_EQ(coins->freeCoinsTo(), 0) << "a new visit plays them again";
}

struct Reports {
  static inline std::vector<std::string> unlocks;
  static inline std::vector<std::string> completions;
  static void Unlock(std::string_view v) { unlocks.emplace_back(v); }
  static void Complete(std::string_view level, std::string_view sub) {
    completions.push_back(std::string(level) + "|" + std::string(sub));
  }
};

struct ReportCase {
  const char* label;
  const char* type;
  bool eventService;
  std::vector<std::string> unlocks;
  std::vector<std::string> completions;
};

TEST(PayInFeedback, ABoughtAreaReportsItsUnlockToTheServicesThatExist) {
  const ReportCase cases[] = {
      {"a room", "HR", true, {"Unlocked_Type_HR__Shop2"}, {"You|Area_UnlockUnlocked_TypeHR_Shop2"}},
      {"a rack: its counter's number",
       "Rack",
       true,
       {"Unlocked_Type_Rack2_Shop2"},
       {"You|Area_UnlockUnlocked_TypeRack2Shop2"}},
      {"no event service: no suffix", "HR", false, {}, {"You|Area_UnlockUnlocked_TypeHRShop2"}},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.label);
    ZoneWorld w(Zone("Z", 0.0f, "Area",
                     std::string(R"("Type": ")") + c.type +
                         R"(", "shopname": "Shop2", "Price": 10, "UnLockedObject": "Unlocked", )" + Parts("Z")) +
                    R"(,
      {"name": "Unlocked", "active": false, "position": [0, 0, 20],
       "children": [{"name": "Counter", "components": [{"type": "Counter", "CounterID": 2, "ShopNumber": "Shop2"}]},
                    {"name": "SalePoint", "components": [{"type": "SalePoint", "ItemStorage": "Unlocked/Counter"}]}]})",
                100);
    Reports::unlocks.clear();
    Reports::completions.clear();
    if (c.eventService) ZoneAnalytics::Unlock_Items = &Reports::Unlock;
    ZoneAnalytics::Complete = &Reports::Complete;
    w.Enter("Z");
    w.PayUntilIdle();
    ASSERT_TRUE(w.Get<Area>("Z")->IsUnLocked);
    EXPECT_EQ(Reports::unlocks, c.unlocks);
    EXPECT_EQ(Reports::completions, c.completions);
  }
}

}  // namespace
}  // namespace zones_test
