// The shipped Rack and Counter prefabs in a small shop scene loaded with the game's
// registry: the registry's racks point at the prefab's slots and counter, a customer gets a
// slot in front of the rack, and the shipped player unloads goods onto the counter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/core/GameSession.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"
#include "tests/support/GameWorld.h"

namespace {

// Loads a small shop and drives it through a sale. ShopGame stores the unlock count and then loads
// a scene text, so the registry starts with its first rack unlocked. The first test checks the
// references the loader resolved, asks for a customer's slot, lets a loaded player unload, and
// last reads the log captured since before the load. The second loads a scene that must be refused
// and checks that the world stays empty.
constexpr double kFrame = 1.0 / 60.0;

// Paths such as Shop1/Shop1Rack0/Slots/Slot0 join instance names given here with child names
// inside the prefab, so renaming either side breaks the reference. The rack sets no isActive; the
// stored unlock count does that.
constexpr const char* kShopScene = R"({"name": "SellingShop", "objects": [
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": ["Shop1"]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers"}
  ]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Shop1", "components": [
    {"type": "StoreManager", "shopnumber": "Shop1",
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop1/Shop1Counter0",
                    "slotPoints": [{"slotTransform": "Shop1/Shop1Rack0/Slots/Slot0"},
                                   {"slotTransform": "Shop1/Shop1Rack0/Slots/Slot1"},
                                   {"slotTransform": "Shop1/Shop1Rack0/Slots/Slot2"}]}]}
  ], "children": [
    {"prefab": "Rack", "name": "Shop1Rack0", "position": [0, 0, 6]},
    {"prefab": "Counter", "name": "Shop1Counter0", "position": [0, 0, 6],
     "components": {"Counter": {"CounterID": 0, "ShopNumber": "Shop1", "AcceptType": "Item", "MaxItem": 4}}}
  ]},
  {"prefab": "Player", "position": [0, 0, 0]}
]})";

// The registry's game: the first rack unlocked, as a new shop's first counter is.
struct ShopGame : testsupport::GameWorld {
  ShopGame() : GameWorld(5) {}
  bool Load(const char* text = kShopScene) {
    // Must be stored before the load, because the registry reads the count when it starts.
    prefs.SetInt("Shop1", 1);
    return LoadText(text, "SellingShop");
  }
};

TEST(SellingContentTest, ShippedRackAndCounterMakeAWorkingRack) {
  // Opened before the load, so that complaints made while the scene wakes are caught by the loop
  // at the end.
  engine::LogCapture log;
  ShopGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  StoreManager* store = g.world.Find("Shop1")->GetComponent<StoreManager>();
  engine::GameObject* counterObject = g.world.Find("Shop1/Shop1Counter0");
  ASSERT_NE(store, nullptr);
  ASSERT_NE(counterObject, nullptr);
  Counter* counter = counterObject->GetComponent<Counter>();
  ASSERT_EQ(store->GetSaleCounter(), counter);
  ASSERT_EQ(counter->stackData.size(), 1u);
  // The prefab brings 6 places although MaxItem limits this counter to 4, so places and capacity
  // are separate numbers.
  EXPECT_EQ(counter->stackData[0].RackPlace.size(), 6u) << "places for the largest counter";
  EXPECT_EQ(counter->GeneratePosition.Get(), g.world.Find("Shop1/Shop1Counter0/GeneratePosition")->transform());
  EXPECT_FALSE(counter->MaxObject->activeSelf());
  EXPECT_TRUE(store->itemRacks[0].isActive);

  // A customer is sent to the first slot in front of the rack.
  EXPECT_EQ(store->FindItemRack(static_cast<int>(Helper::ItemType::Item)),
            g.world.Find("Shop1/Shop1Rack0/Slots/Slot0")->transform());

  // The shipped player, carrying five goods from the catalogue, walks into the counter's zone.
  engine::GameObject* player = g.world.Find("PlayerRig/Player");
  Stack_Controller* stack = player->GetComponent<Stack_Controller>();
  std::string error;
  const engine::GameObject* item = g.content->Prefab("Item", error);
  ASSERT_NE(item, nullptr) << error;
  std::vector<Helper::StackData> source(1);
  // Five goods are one more than MaxItem, so the test sees the counter stop at 4 and one good stay
  // with the player.
  for (int i = 0; i < 5; ++i) source[0].items.push_back(g.world.Instantiate(*item, {3.0f, 0.0f, 0.0f}, {}));
  for (int i = 0; i < 5; ++i)
    StackManager::Instance()->SaleStackToPlayer(player, source, Helper::WorldSpace::Global, 0.3f);
  ASSERT_EQ(stack->stackCount, 5);
  // This is the counter's own position in the scene; being there is enough to unload, with no
  // input given.
  player->transform()->SetPosition({0.0f, 0.0f, 6.0f});
  g.Step(60);
  EXPECT_EQ(counter->ItemCount(), 4);
  EXPECT_EQ(stack->stackCount, 1);
  EXPECT_TRUE(counter->MaxObject->activeSelf());
  // The rack's priority follows the counter's stock: 4 goods give priority 4, the number slot
  // assignment ranks racks by.
  EXPECT_EQ(store->itemRacks[0].priority, 4);

  for (const engine::LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find("Counter on"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("StoreManager on"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("GenerateStackAtRack"), std::string::npos) << line.text;
  }
}

TEST(SellingContentTest, TwoCountersWithOneNameAreRefusedBecauseTheirSavesWouldCollide) {
  ShopGame g;
  // The twins have different parents and so different paths; sharing the bare name is already
  // enough for the load to be refused.
  constexpr const char* kTwins = R"({"name": "Twins", "objects": [
    {"name": "Left", "children": [{"prefab": "Counter", "name": "Shop1Counter0"}]},
    {"name": "Right", "children": [{"prefab": "Counter", "name": "Shop1Counter0"}]}
  ]})";
  EXPECT_FALSE(g.Load(kTwins));
  EXPECT_NE(g.error.find("Shop1Counter0"), std::string::npos) << g.error;
  EXPECT_EQ(g.world.objectCount(), 0u) << "nothing half-loaded";
}

}  // namespace
