// What paying in shows and reports besides the balance: the cash counter's shake on a refused
// step (every zone but a machine's), the spend coins once per visit, and the analytics
// reports of a bought Area, letter for letter, built only for the services that exist.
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
  // Held as std::string because each zone is put together at run time, which is also why the table
  // sits inside the test.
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
    // A balance of 0 makes every step in the first half a refusal.
    ZoneWorld w(c.zone + kScreen, 0, {{"FirstPlay", 1}});
    engine::Transform* counter = w.Find("HUD/CashPanel")->transform();
    const glm::vec3 rest = counter->localScale();
    w.Enter("Z");
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
      w.Step();
      // Sampled after each frame and remembered, since the scale may be back at rest by the last
      // one.
      moved = moved || glm::distance(counter->localScale(), rest) > 1e-4f;
    }
    EXPECT_EQ(moved, c.shakes);
    w.Leave();
    // The shake needs time to settle after the last refusal; otherwise its tail would be taken for
    // movement in the paying half below.
    w.StepSeconds(1.0);
    EXPECT_NEAR(glm::distance(counter->localScale(), rest), 0.0f, 1e-5f) << "back at rest once the refusals stop";

    w.SetCash(1000);
    w.Enter("Z");
    bool movedWhilePaying = false;
    for (int i = 0; i < 30; ++i) {
      w.Step();
      movedWhilePaying = movedWhilePaying || glm::distance(counter->localScale(), rest) > 1e-4f;
    }
    // Proves that steps were really paid, without which the next check would pass on an idle zone.
    EXPECT_LT(w.cash(), 1000);
    EXPECT_FALSE(movedWhilePaying) << "a paid step does not shake";
  }
}

TEST(PayInFeedback, TheSpendCoinsPlayOncePerVisit) {
  // 2400 is below 2500, so each frame pays 5 and the zone needs 480 paid frames, which keeps it
  // unbought through the whole first visit.
  ZoneWorld w(Zone("Z", 0.0f, "Area", R"("Type": "HR", "Price": 2400, )" + Parts("Z")) + kScreen, 100000,
              {{"FirstPlay", 1}});
  auto* coins = w.Get<CoinsManager>("Coins");
  // freeCoinsTo counts the coins that are not flying: 10 at rest, 0 while the whole burst is in
  // the air.
  ASSERT_EQ(coins->freeCoinsTo(), 10);
  w.Enter("Z");
  w.Step(2);
  EXPECT_EQ(coins->freeCoinsTo(), 0) << "ten coins fly at the first step";
  w.StepSeconds(2.0);
  // More than 100 paid means over 20 steps in this visit, so a burst on every step would have left
  // coins in the air.
  EXPECT_LT(w.cash(), 100000 - 100);
  EXPECT_EQ(coins->freeCoinsTo(), 10) << "landed, and not played again during the visit";
  w.Leave();
  w.Enter("Z");
  w.Step(2);
  EXPECT_EQ(coins->freeCoinsTo(), 0) << "a new visit plays them again";
}

// An Area of `type` in `shop` whose unlocked object carries the given children.
std::string UnlockZone(const char* type, const char* shop, const char* unlockedName, const std::string& children) {
  // The price of 10 takes two steps of 5. The unlocked object's name is also the first part of the
  // reported text, so the cases choose it freely.
  return Zone("Z", 0.0f, "Area",
              std::string(R"("Type": ")") + type + R"(", "shopname": ")" + shop +
                  R"(", "Price": 10, "UnLockedObject": ")" + unlockedName + R"(", )" + Parts("Z")) +
         R"(,
      {"name": ")" +
         unlockedName + R"(", "active": false, "position": [0, 0, 20], "children": [)" + children + "]}";
}

// Returns two sibling objects to be used as children. `name` must equal the unlocked object's
// name, because ItemStorage finds the counter by the path "name/Counter".
std::string Rack(const char* name, const char* salePoint, int counterId, const char* shop) {
  return R"({"name": "Counter", "components": [{"type": "Counter", "CounterID": )" + std::to_string(counterId) +
         R"(, "ShopNumber": ")" + shop + R"("}]},
         {"name": "SalePoint", "components": [{"type": ")" +
         salePoint + R"(", "ItemStorage": ")" + name + R"(/Counter"}]})";
}

// Between type and shop stands an underscore, or the counter's number for a rack: Type_HR__Shop2
// against Type_Rack2_Shop2. The room case carries the same rack children with counter 2 and still
// reports no number, so the type decides. With the progression wrapper alone that part is empty,
// giving TypeHRShop2.
TEST(PayInFeedback, ABoughtAreaReportsItsUnlockToTheServicesThatExist) {
  const std::string rack2 = Rack("Unlocked", "SalePoint", 2, "Shop2");
  struct Case {
    const char* label;
    std::string objects;
    // Scene text that adds the analytics objects; which of them are present decides which services
    // exist in the case.
    const char* wrappers;
    // Every report in the order it must be sent; an empty list means that nothing may go out.
    std::vector<std::string> sent;
  } cases[] = {
      {"a machine in the first shop",
       UnlockZone("Machine", "Shop1", "Machine1", ""),
       kAnalyticsWrappers,
       {R"(Quenlio_Unlock_Items_ {"Quenlo_Unlock_Items_":"Machine1_Type_Machine__Shop1"})",
        "Quenlio_Unlock_Items_Machine1_Type_Machine__Shop1",
        R"(Complete ["You","Area_UnlockMachine1_TypeMachine_Shop1"])"}},
      {"a room",
       UnlockZone("HR", "Shop2", "Unlocked", rack2),
       kAnalyticsWrappers,
       {R"(Quenlio_Unlock_Items_ {"Quenlo_Unlock_Items_":"Unlocked_Type_HR__Shop2"})",
        "Quenlio_Unlock_Items_Unlocked_Type_HR__Shop2", R"(Complete ["You","Area_UnlockUnlocked_TypeHR_Shop2"])"}},
      {"a rack: its counter's number",
       UnlockZone("Rack", "Shop2", "Unlocked", rack2),
       kAnalyticsWrappers,
       {R"(Quenlio_Unlock_Items_ {"Quenlo_Unlock_Items_":"Unlocked_Type_Rack2_Shop2"})",
        "Quenlio_Unlock_Items_Unlocked_Type_Rack2_Shop2", R"(Complete ["You","Area_UnlockUnlocked_TypeRack2Shop2"])"}},
      {"a dining table in the third shop: also its table number",
       UnlockZone("Rack", "Shop3", "Table", Rack("Table", "DinningSalePoint", 7, "Shop3")),
       kAnalyticsWrappers,
       {"UnlockTableNumber_7", R"(Quenlio_Unlock_Items_ {"Quenlo_Unlock_Items_":"Table_Type_Rack7_Shop3"})",
        "Quenlio_Unlock_Items_Table_Type_Rack7_Shop3", R"(Complete ["You","Area_UnlockTable_TypeRack7Shop3"])"}},
      {"no event service: no suffix",
       UnlockZone("HR", "Shop2", "Unlocked", rack2),
       kProgressionWrapperOnly,
       {R"(Complete ["You","Area_UnlockUnlocked_TypeHRShop2"])"}},
      {"no wrappers: nothing", UnlockZone("Rack", "Shop2", "Unlocked", rack2), "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZoneWorld w(c.objects + c.wrappers, 100);
    w.Enter("Z");
    w.PayUntilIdle();
    // Fatal, because the last case expects no reports and would also pass if the zone had never
    // been bought.
    ASSERT_TRUE(w.Get<Area>("Z")->IsUnLocked);
    EXPECT_EQ(w.Reported(), c.sent);
  }
}

}  // namespace
}  // namespace zones_test
