// The stations already in the game advance the tutorial through its links, each under its
// own guard: the first pickup from a machine and the first drop on a counter once ever, and
// the cash pile's rows on entering and on running empty, with their flag changes.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.h"
#include "game/economy/CashGenerator.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/Counter.h"
#include "game/tutorial/GameFlowManager.h"
#include "tests/support/GameWorld.h"

namespace {

// Thirty steps with nothing to show: only the step number matters here.
std::string FlowManager() {
  // A comma goes before each entry except the first, so the list has no trailing comma. The
  // returned text is a fragment: it closes the Steps list and the Tutorial object, then adds the
  // Arrow object without a comma after it. Each scene that splices it in has to supply the commas
  // around it.
  std::string steps;
  for (int i = 0; i < 30; ++i) steps += std::string(i ? "," : "") + R"({"TimeDelayToStart": 0.5})";
  return R"({"name": "Tutorial", "components": [{"type": "GameFlowManager", "Arrow": "Arrow", "Steps": [)" + steps +
         "]}]},\n  {\"name\": \"Arrow\"}";
}

// The player starts at x -6, away from the machine at x 6 and the counter at z -8, so nothing is
// picked up or dropped until the test moves him. InstanceManager's gameflowmanager entry names the
// Tutorial object, which links the stations to the flow.
std::string ShopScene() {
  return R"({"name": "TutorialShop", "objects": [
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": ["Shop1"]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers", "gameflowmanager": "Tutorial"}]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Shop1", "components": [
    {"type": "StoreManager", "shopnumber": "Shop1", "Machines": ["Shop1/Shop1Machine0"],
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop1/Shop1Counter0"}]}
  ], "children": [
    {"prefab": "Counter", "name": "Shop1Counter0", "position": [0, 0, -8],
     "components": {"Counter": {"CounterID": 0, "ShopNumber": "Shop1", "AcceptType": "Item", "MaxItem": 20}}},
    {"prefab": "Machine", "name": "Shop1Machine0", "position": [6, 0, 0],
     "components": {"Machine": {"storeManager": "Shop1", "isTruckNeedForItem": false}}}
  ]},
  )" + FlowManager() +
         R"(,
  {"prefab": "Player", "position": [-6, 0, 0]}
]})";
}

// The player starts apart from the pile, so the notes can land before he enters its zone. No shop,
// machine or counter is present, so any step change here comes from the pile.
std::string PileScene() {
  return R"({"name": "TutorialPile", "objects": [
  {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [{"type": "InstanceManager", "gameflowmanager": "Tutorial"}]},
  {"prefab": "CashPile", "name": "MoneyArea", "position": [-10, 0, -8],
   "components": {"CashGenerator": {"cashParent": "MoneyOrigin"}}},
  {"name": "MoneyOrigin", "position": [-10, 0, -8]},
  )" + FlowManager() +
         R"(,
  {"prefab": "Player", "position": [-6, 0, 0]}
]})";
}

// Both copies of the step are exposed: CurrentFlowStep through flow() is the running value,
// stored() is the one written to the preferences. The tests compare both, so an advance that is
// not saved fails. flow() looks the instance up on each call, so it is usable only once a scene
// has loaded.
struct TriggerGame : testsupport::GameWorld {
  TriggerGame() : GameWorld(3) {}
  GameFlowManager* flow() const { return GameFlowManager::Instance.get(); }
  engine::GameObject* player() const { return world.Find("PlayerRig/Player"); }
  void MoveTo(const glm::vec3& p) { player()->transform()->SetPosition(p); }
  int stored() const { return prefs.GetInt("currentStepNumber"); }
};

TEST(StationTriggerTest, TheFirstPickupAndTheFirstDropAdvanceOnceEach) {
  TriggerGame g;
  g.prefs.SetInt("Shop1", 1);  // the first counter is unlocked, so the machine gives
  ASSERT_TRUE(g.LoadText(ShopScene().c_str(), "TutorialShop")) << g.error;
  Stack_Controller* stack = g.player()->GetComponent<Stack_Controller>();
  Counter* counter = g.world.Find("Shop1/Shop1Counter0")->GetComponent<Counter>();
  g.StepSeconds(3.0);  // a few items on the machine's output

  g.MoveTo({6.0f, 0.0f, 0.6f});
  g.StepSeconds(1.0);
  // More than one item is required because the next check depends on it: with a single item, one
  // advance per item and one advance per pickup would both give step 1.
  ASSERT_GT(stack->stackCount, 1) << "several items taken";
  EXPECT_EQ(g.flow()->CurrentFlowStep, 1) << "one advance for the whole first pickup";
  EXPECT_EQ(g.stored(), 1);
  EXPECT_EQ(g.prefs.GetInt("CollectItemTutorial"), 1);

  // Stepping back to the starting place ends the first visit and gives the machine time to put out
  // more items. The count is read after this wait, so growth beyond it can only come from the
  // second visit.
  g.MoveTo({-6.0f, 0.0f, 0.0f});
  g.StepSeconds(2.0);
  const int before = stack->stackCount;
  g.MoveTo({6.0f, 0.0f, 0.6f});
  g.StepSeconds(1.0);
  ASSERT_GT(stack->stackCount, before) << "a second pickup";
  EXPECT_EQ(g.flow()->CurrentFlowStep, 1) << "later pickups do not advance";

  g.MoveTo({0.0f, 0.0f, -8.0f});
  g.StepSeconds(1.0);
  // As with the pickup, at least two goods must have landed, or an advance per good would go
  // unnoticed. The step goes from 1 to 2, which shows that the pickup's guard does not block the
  // drop's.
  ASSERT_GT(counter->ItemCount(), 1);
  EXPECT_EQ(g.flow()->CurrentFlowStep, 2) << "one advance for the whole first drop";
  EXPECT_EQ(g.prefs.GetInt("DropItemTutorial"), 1);

  g.MoveTo({6.0f, 0.0f, 0.6f});
  g.StepSeconds(1.5);
  // Read just before walking back to the counter, so the later comparison measures the second drop
  // alone.
  const int onCounter = counter->ItemCount();
  g.MoveTo({0.0f, 0.0f, -8.0f});
  g.StepSeconds(1.0);
  ASSERT_GT(counter->ItemCount(), onCounter) << "a second drop";
  EXPECT_EQ(g.flow()->CurrentFlowStep, 2) << "later drops do not advance";
  EXPECT_EQ(g.stored(), 2);
}

TEST(StationTriggerTest, TheCashPileAdvancesByItsRowsWithTheirGuardsAndFlags) {
  // One row is one visit to the pile: the first fields are written to the preferences before
  // loading, notes is how many are dropped on the pile, and the expect fields are read after the
  // visit. A row that expects no advance repeats its starting step.
  struct Case {
    const char* what;
    int step;
    int doorCoinsCollect;
    int cashBefore;  // the pile's one note pays 150 before the empty-pile rows read the cash
    float freeItem;
    // 1 means armed and 2 means issued: the row that advances moves it from 1 to 2 and sets
    // HRTutorial to 1, while a row that starts at 2 must stay there.
    int hrMake;
    int stage;
    int notes;
    int expectStep;
    int expectHrMake;
    int expectHrTutorial;
    int expectStage;
  };
  // The thresholds are tested from both sides, counting the note's 150: 1250 + 150 = 1400 advances
  // from 12 to 13, 1249 + 150 = 1399 does not. In the last row 850 + 150 = 1000 would satisfy the
  // step-9 row too, but the stage row has already moved 9 to 10, so the result is 10 and not 11.
  const Case cases[] = {
      {"first entry ever, starter pile emptied at step 0", 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
      {"the starter row only at step 0", 3, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0},
      {"first entry ever past step 0: flags set, no advance", 3, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0},
      {"HR row: 1400 with the free item taken and the HR step armed", 12, 1, 1250, 1, 1, 0, 1, 13, 2, 1, 0},
      {"HR row: 1399 is short", 12, 1, 1249, 1, 1, 0, 1, 12, 1, 0, 0},
      {"HR row: the free item not taken", 12, 1, 1250, 0, 1, 0, 1, 12, 1, 0, 0},
      {"HR row: already issued", 12, 1, 1250, 1, 2, 0, 1, 12, 2, 0, 0},
      {"step-9 row: 1000 at step 9", 9, 1, 850, 0, 0, 0, 1, 10, 0, 0, 0},
      {"step-9 row: 999 is short", 9, 1, 849, 0, 0, 0, 1, 9, 0, 0, 0},
      {"step-9 row: not at step 8", 8, 1, 850, 0, 0, 0, 1, 8, 0, 0, 0},
      {"entering at sale stage 2, empty pile", 8, 1, 0, 0, 0, 2, 0, 9, 0, 0, 3},
      {"entering at sale stage 1 changes nothing", 8, 1, 0, 0, 0, 1, 0, 8, 0, 0, 1},
      {"the stage row stores step 10 before the step-9 row reads it", 9, 1, 850, 0, 0, 2, 1, 10, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each row keeps flags and steps left by one case from reaching the next. The
    // preferences are filled before the scene loads, so its components start from them.
    TriggerGame g;
    g.prefs.SetInt("currentStepNumber", c.step);
    g.prefs.SetInt("DoorCoinsCollect", c.doorCoinsCollect);
    g.prefs.SetInt("DoorCoins", c.doorCoinsCollect);
    g.prefs.SetInt("Cash", c.cashBefore);
    g.prefs.SetFloat("_FreeItemTutorial", c.freeItem);
    g.prefs.SetInt("HRTutorialMake", c.hrMake);
    g.prefs.SetInt("TrashGarbageTutorial", c.stage);
    ASSERT_TRUE(g.LoadText(PileScene().c_str(), "TutorialPile")) << g.error;
    CashGenerator* pile = g.world.Find("MoneyArea")->GetComponent<CashGenerator>();
    for (int i = 0; i < c.notes; ++i) pile->AddCash(1);
    g.StepSeconds(1.2);  // the notes land
    // An exact count confirms that the notes have landed and that none was collected before the
    // player enters.
    ASSERT_EQ(pile->notesOnPile(), c.notes);
    engine::GameObject* arrow = g.world.Find("Arrow");
    // The arrow has to be showing beforehand, otherwise finding it hidden at the end would prove
    // nothing.
    ASSERT_TRUE(arrow->activeSelf());

    g.MoveTo(g.world.Find("MoneyArea/CollectZone")->transform()->position());
    g.StepSeconds(0.5);
    // The rows with no notes pass this trivially; they are there to show that entering alone can
    // advance the step.
    EXPECT_EQ(pile->notesOnPile(), 0);
    EXPECT_EQ(g.flow()->CurrentFlowStep, c.expectStep);
    EXPECT_EQ(g.stored(), c.expectStep);
    EXPECT_EQ(g.prefs.GetInt("HRTutorialMake"), c.expectHrMake);
    EXPECT_EQ(g.prefs.GetInt("HRTutorial"), c.expectHrTutorial);
    EXPECT_EQ(g.prefs.GetInt("TrashGarbageTutorial"), c.expectStage);
    // Rows that start with the flag at 1 only show that it is kept. The rows that start at 0 show
    // that the first entry sets it.
    EXPECT_EQ(g.prefs.GetInt("DoorCoins"), 1);
    // The first entry ever hides the arrow, and so does every advance.
    EXPECT_EQ(arrow->activeSelf(), c.doorCoinsCollect == 1 && c.expectStep == c.step);
  }
}

}  // namespace
