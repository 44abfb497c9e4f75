// Values in the save that the game could not have written: the shipped first shop starts
// with each of them, says so in one warning naming the key, reads the value clamped or as
// absent, and keeps the rest of the save. A save as a returning player has it is the base
// of every case: the desk and the first two racks bought, cash in hand, a note on the pile.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "game/economy/CashGenerator.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/zones/Area.h"
#include "game/zones/UpgradeNode.h"
#include "tests/support/GameWorld.h"

namespace {

// Damaged keys never include the cash, so finding this amount again shows that repairing one value
// left the others alone.
constexpr int kCash = 777;
constexpr int kSteps = 22;         // the shipped step list: the first shop and the second
constexpr int kPileCapacity = 12;  // the bill desk's pile
// The limit an oversized saved output is cut down to.
constexpr int kRackPlaces = 16;    // places on a machine's output rack
constexpr int kRack0FullPrice = 700;

// Writes the keys straight into the store, before any scene is loaded. A case then overwrites or
// deletes single keys, so this must run first or it would undo the damage.
void ReturningPlayer(engine::PreferenceStore& s) {
  s.SetInt("FirstRun", 1);
  s.SetInt("FirstPlay", 1);
  s.SetInt("Setting", 1);
  s.SetInt("DoorCoins", 1);
  s.SetInt("DoorCoinsCollect", 1);
  s.SetInt("Cash", kCash);
  s.SetInt("currentStepNumber", 11);
  for (const char* zone : {"ZoneBillDesk", "ZoneRack0", "ZoneRack1"}) {
    s.SetInt(std::string("Area") + zone, 1);
    s.SetInt(std::string("AreaFirstVist") + zone, 1);
  }
  // Goes with the two racks bought above; the parameterized test expects it to still be 2 after
  // the start unless a case takes the first rack back.
  s.SetInt("Shop1", 2);
  s.SetInt("AreaFirstVistZoneRack2", 1);
  // The third rack is not bought but partly paid: 2000 is left of a full price of 2500.
  s.SetInt("AreaPriceZoneRack2", 2000);
  // One note worth 150. The cases about the pile build on this pair, replacing the count, the
  // value or both.
  s.SetInt("MoneyDataBillCounterMoney", 1);
  s.SetInt("MoneyValueBillCounterMoney", 150);
}

// The game world with the shipped scene not loaded yet: building it leaves time to fill the
// preferences, which the game reads only once Start has loaded the scene.
struct Shop : testsupport::GameWorld {
  Shop() : GameWorld(5) {}
  // Loads the game scene and runs one second, because the stations restore their saved state in
  // the frames after the load and not during it. On failure it returns false and the reason is in
  // error.
  bool Start() {
    world.SetSceneLoader(content->MakeSceneLoader());
    if (!world.LoadSceneNow({"Game", -1}, error)) return false;
    StepSeconds(1.0);
    return true;
  }
  // Gives null both when the path names no object and when the object lacks the component, so
  // callers check the result before using it.
  template <class T>
  T* On(const char* path) const {
    engine::GameObject* go = world.FindAny(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Asks for the state in the hierarchy, so an object that is active itself but sits under a
  // hidden parent is not shown. A missing object counts as not shown.
  bool Shown(const char* path) const {
    engine::GameObject* go = world.FindAny(path);
    return go && go->activeInHierarchy();
  }
};

// One damaged value: what to break on top of the returning player's save, and what the started
// shop must look like.
struct Case {
  const char* name;
  const char* key;  // named by the one warning
  // Runs after the base save is written and before the scene is loaded.
  std::function<void(engine::PreferenceStore&)> damage;
  std::function<void(Shop&)> expect;
};

// Shared by the cases where the stored step is too low or unreadable: -4, a text and 0. The zones
// bought decide instead, which raises the step to 10, and the raised step is written back to the
// save.
void RacksBoughtAreShown(Shop& shop) {
  EXPECT_EQ(GameFlowManager::Instance->CurrentFlowStep, 10) << "raised to the step of the last zone bought";
  EXPECT_EQ(shop.prefs.GetInt("currentStepNumber"), 10);
  EXPECT_TRUE(shop.Shown("Shop1/Rack0/Shop1Counter0"));
  EXPECT_TRUE(shop.Shown("Shop1/Rack1/Shop1Counter1")) << "the second rack was bought";
  EXPECT_TRUE(shop.Shown("Shop1/BillDesk/BillCounter"));
}

const Case kCases[] = {
    {"StepAtTheTopOfTheIntRange", "currentStepNumber",
     [](engine::PreferenceStore& s) { s.SetInt("currentStepNumber", INT_MAX); },
     [](Shop& shop) {
       // The step is cut to the last one, 22, and the same number replaces the damaged one in the
       // save.
       EXPECT_EQ(GameFlowManager::Instance->CurrentFlowStep, kSteps);
       EXPECT_EQ(shop.prefs.GetInt("currentStepNumber"), kSteps);
       EXPECT_TRUE(shop.Shown("Shop1/ZoneRack2")) << "every step's object is shown";
     }},
    {"NegativeStep", "currentStepNumber", [](engine::PreferenceStore& s) { s.SetInt("currentStepNumber", -4); },
     RacksBoughtAreShown},
    {"StepStoredAsText", "currentStepNumber",
     [](engine::PreferenceStore& s) { s.SetString("currentStepNumber", "eleven"); }, RacksBoughtAreShown},
    {"StepResetWithRacksBought", "currentStepNumber",
     [](engine::PreferenceStore& s) { s.SetInt("currentStepNumber", 0); }, RacksBoughtAreShown},
    {"PileCountAtTheTopOfTheIntRange", "MoneyDataBillCounterMoney",
     [](engine::PreferenceStore& s) {
       s.SetInt("MoneyDataBillCounterMoney", INT_MAX);
       // Without a stored value the total has to be worked out from the count, and from the
       // clamped one: 12 notes of 150 make 1800, where multiplying INT_MAX would overflow.
       s.DeleteKey("MoneyValueBillCounterMoney");
     },
     [](Shop& shop) {
       CashGenerator* pile = shop.On<CashGenerator>("Shop1/BillDesk/BillCounterMoney");
       ASSERT_NE(pile, nullptr);
       EXPECT_EQ(pile->notesOnPile(), kPileCapacity);
       EXPECT_EQ(pile->totalCash, kPileCapacity * 150) << "a full pile, each note one payment";
     }},
    {"PileCountOfAMillion", "MoneyDataBillCounterMoney",
     [](engine::PreferenceStore& s) { s.SetInt("MoneyDataBillCounterMoney", 1000000); },
     [](Shop& shop) {
       // Only the count is damaged here. It drops from 1000000 to 12 while the total stays at the
       // 150 of the base save, so the total is not recomputed when a usable value is stored.
       CashGenerator* pile = shop.On<CashGenerator>("Shop1/BillDesk/BillCounterMoney");
       ASSERT_NE(pile, nullptr);
       EXPECT_EQ(pile->notesOnPile(), kPileCapacity);
       EXPECT_EQ(pile->totalCash, 150) << "the value stored with the count is kept";
     }},
    {"NegativePileValue", "MoneyValueBillCounterMoney",
     [](engine::PreferenceStore& s) {
       // A plausible count with an impossible value: the -900 is dropped and the total becomes 3
       // notes of 150, which is 450.
       s.SetInt("MoneyDataBillCounterMoney", 3);
       s.SetInt("MoneyValueBillCounterMoney", -900);
     },
     [](Shop& shop) {
       CashGenerator* pile = shop.On<CashGenerator>("Shop1/BillDesk/BillCounterMoney");
       ASSERT_NE(pile, nullptr);
       EXPECT_EQ(pile->notesOnPile(), 3);
       EXPECT_EQ(pile->totalCash, 450) << "read as a save with only the count";
     }},
    {"NegativeAreaPrice", "AreaPriceZoneRack2",
     [](engine::PreferenceStore& s) {
       s.SetInt("currentStepNumber", 13);
       s.SetInt("AreaPriceZoneRack2", -500);
     },
     [](Shop& shop) {
       Area* zone = shop.On<Area>("Shop1/ZoneRack2");
       ASSERT_NE(zone, nullptr);
       // A price at or below zero could pass for a zone fully paid. The zone must stay locked and
       // its rack hidden.
       EXPECT_FALSE(zone->IsUnLocked) << "not given away";
       EXPECT_EQ(zone->Price, 2500) << "the full price";
       EXPECT_FALSE(shop.Shown("Shop1/Rack2/Shop1Counter2"));
     }},
    {"AreaPriceAboveTheFullPrice", "AreaPriceZoneRack0",
     [](engine::PreferenceStore& s) {
       // Takes back the purchase of the first rack, since the case needs a zone that still has a
       // price. The shop's counter and the step go back with it, so the price is the only value
       // that does not fit.
       s.SetInt("AreaZoneRack0", 0);
       s.SetInt("Shop1", 0);
       s.SetInt("currentStepNumber", 3);
       s.SetInt("AreaPriceZoneRack0", 1000000);
     },
     [](Shop& shop) {
       Area* zone = shop.On<Area>("Shop1/ZoneRack0");
       ASSERT_NE(zone, nullptr);
       EXPECT_EQ(zone->Price, kRack0FullPrice);
     }},
    {"MachineOutputBeyondItsRack", "MachineDataShop1Machine0",
     [](engine::PreferenceStore& s) { s.SetInt("MachineDataShop1Machine0", INT_MAX); },
     [](Shop& shop) {
       Machine* machine = shop.On<Machine>("Shop1/Shop1Machine0");
       ASSERT_NE(machine, nullptr);
       // INT_MAX is cut to the 16 places of the rack.
       EXPECT_EQ(machine->ItemsOnRack(), kRackPlaces);
     }},
    {"NegativeCounterItems", "CounterDataShop1Counter0",
     [](engine::PreferenceStore& s) { s.SetInt("CounterDataShop1Counter0", -3); },
     [](Shop& shop) {
       Counter* counter = shop.On<Counter>("Shop1/Rack0/Shop1Counter0");
       ASSERT_NE(counter, nullptr);
       EXPECT_EQ(counter->ItemCount(), 0);
     }},
    {"UpgradeLevelBeyondTheLast", "UpgradeNodesUpgradeSaleCounter",
     [](engine::PreferenceStore& s) { s.SetInt("UpgradeNodesUpgradeSaleCounter", 99); },
     [](Shop& shop) { EXPECT_FALSE(shop.Shown("Shop1/Upgrades/UpgradeSaleCounter")) << "read as bought out"; }},
};

class SavedValues : public testing::TestWithParam<Case> {};

// Runs each case in the same order: base save, damage, log capture, start, checks. The warning is
// counted before the case's own checks, and the untouched keys are compared last.
TEST_P(SavedValues, TheGameStartsWithOneWarningAndKeepsTheRest) {
  const Case& c = GetParam();
  Shop shop;
  ReturningPlayer(shop.prefs);
  c.damage(shop.prefs);
  // Has to exist before the start, because the warning is expected while the scene loads or in its
  // first second.
  engine::LogCapture log;
  ASSERT_TRUE(shop.Start()) << shop.error;
  size_t warnings = 0;
  // The key is searched with its quotation marks, so a longer key that merely contains it does not
  // count. Errors count as well as warnings.
  for (const engine::LogLine& line : log.lines())
    if (line.level >= engine::LogLevel::Warning &&
        line.text.find(std::string("\"") + c.key + "\"") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1u) << "one warning naming " << c.key;
  c.expect(shop);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), kCash) << "the rest of the save is kept";
  // Only the case that sets the first rack's area to 0 expects 0 here; the others keep the 2 of
  // the base save.
  EXPECT_EQ(shop.prefs.GetInt("Shop1"), shop.prefs.GetInt("AreaZoneRack0") == 1 ? 2 : 0);
  EXPECT_EQ(shop.prefs.GetInt("AreaZoneRack1"), 1);
  // The game goes on: a few seconds more, no second warning about the same key.
  log.Clear();
  // A value that is read again each frame or on a timer would be reported again in this time.
  shop.StepSeconds(3.0);
  EXPECT_FALSE(log.Contains(std::string("\"") + c.key + "\"")) << "said once";
}

// Uses the case's name as the test's name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SavedValues, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The game paused, resumed or quit as the scene comes up, before its first frame: the
// stations have not restored their goods, notes and prices yet, and save none of them.
struct EarlyEvent {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  void (*send)(engine::World&);
};
const EarlyEvent kEarlyEvents[] = {
    {"Pause", [](engine::World& w) { w.SetApplicationPaused(true); }},
    {"PauseAndResume",
     [](engine::World& w) {
       // Both events arrive before the first frame, so the world is running again when the checks
       // start, but a save made on the pause would already have done its harm.
       w.SetApplicationPaused(true);
       w.SetApplicationPaused(false);
     }},
    {"Quit", [](engine::World& w) { w.Quit(); }},
};

class EarlySave : public testing::TestWithParam<EarlyEvent> {};

// Compares the saved keys twice: right after the early event, when no station may have written,
// and after a normal pause, when each must write back what it restored. In between, it checks the
// restored stations themselves.
TEST_P(EarlySave, NothingIsSavedBeforeTheStationsHaveRestoredIt) {
  Shop shop;
  ReturningPlayer(shop.prefs);
  shop.prefs.SetInt("DoorCoins", 0);  // the starter notes lie at the door, not yet found
  shop.prefs.SetInt("DoorCoinsCollect", 0);
  // None of the values is 0, so a station that saved its still empty state over one of them would
  // show.
  const std::map<std::string, int> saved = {
      {"MachineDataShop1Machine0", 6},         {"MachineDataShop1Machine1", 4},     {"CounterDataShop1Counter0", 3},
      {"CounterDataShop1Counter1", 2},         {"MoneyDataDoorMoney", 10},          {"MoneyValueDoorMoney", 1500},
      {"MoneyDataBillCounterMoney", 2},        {"MoneyValueBillCounterMoney", 300}, {"AreaPriceZoneRack2", 2000},
      {"AreaFirstVistUpgradeSaleCounter0", 1}, {"AreaPriceUpgradeSaleCounter0", 40}};
  // Comes after the base save and replaces parts of it, such as the bill desk's one note of 150,
  // now two notes worth 300.
  for (const auto& [key, value] : saved) shop.prefs.SetInt(key, value);
  shop.prefs.SetInt("currentStepNumber", 13);
  shop.world.SetSceneLoader(shop.content->MakeSceneLoader());
  // Loads the scene directly instead of through Start, which would run a second and let the
  // stations restore before the event is sent.
  ASSERT_TRUE(shop.world.LoadSceneNow({"Game", -1}, shop.error)) << shop.error;
  GetParam().send(shop.world);
  for (const auto& [key, value] : saved) EXPECT_EQ(shop.prefs.GetInt(key), value) << key;
  // After a quit there is no further play to check; the comparison above is the whole case.
  if (shop.world.quitRequested()) return;
  // The plain pause case is still paused here and must resume before time is stepped; the other
  // one has already resumed.
  if (shop.world.applicationPaused()) shop.world.SetApplicationPaused(false);
  shop.StepSeconds(1.0);
  EXPECT_EQ(shop.On<Machine>("Shop1/Shop1Machine0")->ItemsOnRack(), 6);
  EXPECT_EQ(shop.On<Counter>("Shop1/Rack0/Shop1Counter0")->ItemCount(), 3);
  CashGenerator* door = shop.On<CashGenerator>("Shop1/DoorMoney");
  EXPECT_EQ(door->notesOnPile(), 10);
  EXPECT_EQ(door->totalCash, 1500);
  EXPECT_EQ(shop.On<Area>("Shop1/ZoneRack2")->Price, 2000);
  // This pause comes after the restore, so the stations may save now, and the keys must come out
  // unchanged.
  shop.world.SetApplicationPaused(true);
  for (const auto& [key, value] : saved) EXPECT_EQ(shop.prefs.GetInt(key), value) << key << " once restored";
}

INSTANTIATE_TEST_SUITE_P(Table, EarlySave, testing::ValuesIn(kEarlyEvents),
                         [](const testing::TestParamInfo<EarlyEvent>& info) { return std::string(info.param.name); });

}  // namespace
