// The opening of the first shop's tutorial with the game's own stations and the shipped
// prefabs, in the order the steps expect their first-time events: the starter cash emptied
// (0), a skip step that swings the camera to the bill counter's zone (1), the bill counter
// bought (2), the first rack bought (3), the first pickup from a machine (4) and the first
// drop on the rack's counter (5). The guidance line follows: bill counter, rack, machine,
// counter, and nothing at 6.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/LineRenderer.h"
#include "engine/ui/Text.h"
#include "game/player/CameraFollow.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/Counter.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/tutorial/LineController.h"
#include "tests/support/GameWorld.h"

namespace {

// Plays the opening as one continuous run: the scene text wires stations, step list, line targets
// and player together, and the test moves the player from station to station and lets game time
// pass. Each event advances GameFlowManager, which waits out the new step's TimeDelayToStart
// before it shows that step's text. The line picks its end from the step number, through the four
// point fields set on the Guidance prefab. World and stored values carry over from one station to
// the next, so the visits must keep the order of the list.
constexpr const char* kScene = R"({"name": "FirstShop", "objects": [
  {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": ["Shop1"]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers", "gameflowmanager": "GameFlowManager",
     "uIManager": "UI"}]},
  {"name": "UI", "components": [{"type": "UIManager", "DialogText": "UI/Dialog", "JoystickPanel": "UI/JoystickPanel"}],
   "children": [{"name": "Dialog", "components": [{"type": "Text"}]},
                {"name": "JoystickPanel", "components": [{"type": "Joystick"}]}]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Shop1", "components": [
    {"type": "StoreManager", "shopnumber": "Shop1", "Machines": ["Shop1/Machine1"],
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop1/Rack1/Counter"}]}
  ], "children": [
    {"prefab": "CashDoorPile", "name": "StarterCash", "position": [-8, 0, 0],
     "components": {"CashGenerator": {"cashParent": "Shop1/StarterCashOrigin"}, "GiveDeaultCoins": {"Amount": 4}}},
    {"name": "StarterCashOrigin", "position": [-8, 0, 0]},
    {"prefab": "Zone", "name": "BillCounterZone", "active": false, "position": [-8, 0, -8],
     "components": {"Area": {"Type": "Counter", "Price": 100, "UnLockedObject": "Shop1/BillCounter"}}},
    {"name": "BillCounter", "active": false},
    {"prefab": "Zone", "name": "Rack1Zone", "active": false, "position": [0, 0, -12],
     "components": {"Area": {"Type": "Rack", "Price": 100, "UnLockedObject": "Shop1/Rack1"}}},
    {"name": "Rack1", "active": false, "children": [
      {"prefab": "Counter", "name": "Counter", "position": [0, 0, -8],
       "components": {"Counter": {"CounterID": 0, "ShopNumber": "Shop1", "AcceptType": "Item", "MaxItem": 6}}}]},
    {"prefab": "Machine", "name": "Machine1", "position": [8, 0, 0],
     "components": {"Machine": {"storeManager": "Shop1", "isTruckNeedForItem": false}}},
    {"name": "SalePointSpot", "position": [2, 0, -8]}
  ]},
  {"name": "GameFlowManager", "components": [{"type": "GameFlowManager", "Arrow": "Arrow", "Steps": [
    {"Object": "Shop1/StarterCash", "isMessageShow": true, "Description": "Collect the cash", "isArrow": true},
    {"Object": "Shop1/BillCounterZone", "isSkip": true, "isCameraFocus": true, "ObjectForFocus": "Shop1/BillCounterZone",
     "OffsetAtX": 0, "OffsetAtZ": 6, "TimeDelayToStart": 0.5},
    {"Object": "Shop1/BillCounterZone", "isMessageShow": true, "Description": "Buy the bill counter",
     "isArrow": true, "TimeDelayToStart": 3.5},
    {"Object": "Shop1/Rack1Zone", "isMessageShow": true, "Description": "Buy a rack", "isArrow": true,
     "TimeDelayToStart": 1},
    {"Object": "Shop1/Machine1", "isMessageShow": true, "Description": "Pick up goods", "isArrow": true,
     "TimeDelayToStart": 1},
    {"Object": "Shop1/Rack1/Counter", "isMessageShow": true, "Description": "Fill the rack", "isArrow": true,
     "TimeDelayToStart": 1},
    {"Object": "Shop1/SalePointSpot", "isMessageShow": true, "Description": "Customers are coming",
     "TimeDelayToStart": 1}
  ]}]},
  {"name": "Arrow", "active": false, "components": [{"type": "ArrowController"}]},
  {"prefab": "Guidance", "components": {"LineController": {
     "registrationPoint": "Shop1/BillCounterZone", "passportPoint": "Shop1/Rack1Zone",
     "busStopPoint": "Shop1/Machine1", "cashPoint": "Shop1/Rack1/Counter"}}},
  {"prefab": "CameraRig", "position": [0, 0, -6], "components": {"CameraFollow": {"target": "PlayerRig/Player"}}},
  {"prefab": "Player", "position": [0, 0, 4]}
]})";

// The accessors look everything up again on each call, so they show the state after the latest
// step of the world. They dereference the result directly, so the scene must be loaded first and
// the paths must match kScene. FindAny also reaches inactive objects, which lets the test ask a
// closed zone for activeSelf().
struct FirstShop : testsupport::GameWorld {
  FirstShop() : GameWorld(21) {}
  engine::GameObject* player() const { return world.Find("PlayerRig/Player"); }
  // Puts the player on the target's world position in one jump. Nothing reacts until the world is
  // stepped, so a StepSeconds call has to follow.
  void WalkTo(const char* path) { player()->transform()->SetPosition(world.FindAny(path)->transform()->position()); }
  int step() const { return GameFlowManager::Instance->CurrentFlowStep; }
  std::string dialog() const { return world.FindAny("UI/Dialog")->GetComponent<engine::ui::Text>()->text; }
  // Point 1 of the ribbon is the end at the target; point 0 is the end at the player.
  glm::vec3 lineEnd() const { return world.FindAny("Guidance")->GetComponent<engine::LineRenderer>()->GetPosition(1); }
  glm::vec3 at(const char* path) const { return world.FindAny(path)->transform()->position(); }
  bool lineShown() const { return world.FindAny("Guidance")->GetComponent<LineController>()->canDraw; }
};

// Each leg has the same shape: go to the station, step long enough for the event to advance the
// number, then step past the new step's delay and check text and line. The number changes at the
// event, but the text waits for the delay, so the two are checked at different times.
TEST(FirstShopFlowTest, TheOpeningStepsFollowTheFirstTimeEventsInOrder) {
  FirstShop g;
  ASSERT_TRUE(g.LoadText(kScene, "FirstShop")) << g.error;
  EXPECT_TRUE(g.world.FindAny("Shop1/StarterCash")->activeSelf());
  EXPECT_FALSE(g.world.FindAny("Shop1/BillCounterZone")->activeSelf());
  g.StepSeconds(1.2);  // the starter notes land

  // 0 -> 1 -> 2: the starter cash emptied; the skip step swings the camera and moves on.
  g.WalkTo("Shop1/StarterCash/CollectZone");
  // The advance to step 1 happens somewhere inside this half second, so the step's own 0.5 s delay
  // cannot have run out by the end of it and the number still reads 1. The 0.6 s that follow
  // outlast the delay.
  g.StepSeconds(0.5);
  EXPECT_EQ(g.prefs.GetInt("Cash"), 600);
  EXPECT_EQ(g.step(), 1);
  g.StepSeconds(0.6);
  EXPECT_EQ(g.step(), 2) << "the skip step passed straight on";
  // The zone is the object of both step 1 and step 2. Presenting step 1 has already opened it,
  // while step 2 is still waiting for its delay.
  EXPECT_TRUE(g.world.FindAny("Shop1/BillCounterZone")->activeSelf());
  CameraFollow* follow = g.world.FindAny("CameraRig")->GetComponent<CameraFollow>();
  EXPECT_FALSE(follow->enabled()) << "the camera is swinging";
  EXPECT_TRUE(g.world.FindAny("UI/JoystickPanel")->activeSelf()) << "a skip step hands the joystick back at once";
  // Two waits began when step 1 was presented: the 3 s camera swing and the 3.5 s delay of step 2.
  // Stepping 3.6 s ends both, so the follow is back on and the text is up.
  g.StepSeconds(3.6);
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(g.dialog(), "Buy the bill counter");
  EXPECT_TRUE(g.lineShown());
  EXPECT_EQ(g.lineEnd(), g.at("Shop1/BillCounterZone"));

  // 2 -> 3: the bill counter's zone paid off.
  g.WalkTo("Shop1/BillCounterZone");
  // The two zones cost 100 each, which the 600 held after the starter cash covers.
  g.StepSeconds(1.0);
  EXPECT_TRUE(g.world.FindAny("Shop1/BillCounter")->activeSelf());
  EXPECT_EQ(g.step(), 3);
  g.StepSeconds(1.1);
  EXPECT_EQ(g.dialog(), "Buy a rack");
  EXPECT_EQ(g.lineEnd(), g.at("Shop1/Rack1Zone"));

  // 3 -> 4: the rack bought; its counter opens and the machine may give.
  g.WalkTo("Shop1/Rack1Zone");
  g.StepSeconds(1.0);
  EXPECT_TRUE(g.world.FindAny("Shop1/Rack1")->activeSelf());
  EXPECT_EQ(g.step(), 4);
  g.StepSeconds(1.1);
  EXPECT_EQ(g.dialog(), "Pick up goods");
  EXPECT_EQ(g.lineEnd(), g.at("Shop1/Machine1"));

  // 4 -> 5: the first pickup.
  g.player()->transform()->SetPosition(g.at("Shop1/Machine1") + glm::vec3(0.0f, 0.0f, 0.6f));
  g.StepSeconds(1.0);
  // An assertion rather than an expectation, because the last leg drops these goods on the counter
  // and means nothing with an empty stack.
  ASSERT_GT(g.player()->GetComponent<Stack_Controller>()->stackCount, 0);
  EXPECT_EQ(g.step(), 5);
  g.StepSeconds(1.1);
  EXPECT_EQ(g.dialog(), "Fill the rack");
  EXPECT_EQ(g.lineEnd(), g.at("Shop1/Rack1/Counter"));

  // 5 -> 6: the first drop; step 6 has no line.
  g.WalkTo("Shop1/Rack1/Counter");
  g.StepSeconds(1.0);
  EXPECT_GT(g.world.FindAny("Shop1/Rack1/Counter")->GetComponent<Counter>()->ItemCount(), 0);
  EXPECT_EQ(g.step(), 6);
  g.StepSeconds(1.1);
  EXPECT_EQ(g.dialog(), "Customers are coming");
  EXPECT_FALSE(g.lineShown());
  // The number must also be in the stored values, since a restarted game picks up its step from
  // there.
  EXPECT_EQ(g.prefs.GetInt("currentStepNumber"), 6);
}

}  // namespace
