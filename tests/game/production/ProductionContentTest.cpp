// The shipped Machine and Truck prefabs in a small first shop loaded with the game's
// registry: the machine calls the truck, the truck drives its path to the shop's stop marker,
// the machine fills its output from the shipped machine table, the truck leaves through the
// exit, and the shipped player picks the goods up once the first counter is unlocked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/PathFollower.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/core/GameSession.h"
#include "game/player/Stack_Controller.h"
#include "game/production/ItemTruck.h"
#include "game/production/Machine.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

constexpr const char* kShopScene = R"({"name": "ProductionShop", "objects": [
  {"name": "Managers", "components": [
    {"type": "CompulsoryActivation", "storeManager": ["Shop1"], "truck": ["Truck1"]},
    {"type": "InstanceManager", "compulsoryactivation": "Managers"}
  ]},
  {"name": "Catalogue", "components": [{"type": "DataHandler", "Items": [{"Type": "Item", "TypePrefsb": "Item"}]}]},
  {"name": "Shop1", "components": [
    {"type": "StoreManager", "shopnumber": "Shop1", "Machines": ["Shop1/Shop1Machine0"],
     "itemRacks": [{"itemType": "Item", "counterStorage": "Shop1/Shop1Counter0"}]}
  ], "children": [
    {"prefab": "Counter", "name": "Shop1Counter0", "position": [0, 0, -8]},
    {"prefab": "Machine", "name": "Shop1Machine0", "position": [6, 0, 0],
     "components": {"Machine": {"storeManager": "Shop1", "Truck": "Truck1"}}}
  ]},
  {"name": "TruckHome", "position": [-30, 0, 12]},
  {"prefab": "Truck", "name": "Truck1", "position": [-30, 0, 12],
   "components": {"ItemTruck": {"StartPos": "TruckHome", "TruckPathColliders": ["TruckStop", "TruckExit"]},
                  "PathFollower": {"speed": 10.0, "waypoints": [{"position": [-30, 0, 12]}, {"position": [40, 0, 12]}]}}},
  {"name": "TruckStop", "tag": "Truck1", "position": [6, 0, 12],
   "components": [{"type": "Collider", "shape": "Box", "size": [1, 1, 4], "isTrigger": true}]},
  {"name": "TruckExit", "tag": "TruckExit", "position": [30, 0, 12],
   "components": [{"type": "Collider", "shape": "Box", "size": [1, 1, 4], "isTrigger": true}]},
  {"prefab": "Player", "position": [-6, 0, 0]}
]})";

struct ProductionGame : testsupport::GameWorld {
  ProductionGame() : GameWorld(5) {}
  bool Load() {
    prefs.SetInt("Shop1", 1);  // the first rack is unlocked
    return LoadText(kShopScene, "ProductionShop");
  }
};

TEST(ProductionContentTest, ShippedMachineAndTruckSupplyTheShop) {
  engine::LogCapture log;
  ProductionGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  Machine* machine = g.world.Find("Shop1/Shop1Machine0")->GetComponent<Machine>();
  ItemTruck* truck = g.world.Find("Truck1")->GetComponent<ItemTruck>();
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(machine->Data(), nullptr);
  const int capacity = machine->Data()->MaxItemProduced;
  ASSERT_GT(capacity, 0);
  EXPECT_EQ(machine->stackData[0].RackPlace.size(), 16u) << "places for the largest level";
  EXPECT_FALSE(truck->TruckMesh->activeSelf());

  // Called at 1.5 s, 36 m to the stop at 10 m/s.
  g.StepSeconds(1.6);
  EXPECT_TRUE(truck->TruckisWorking);
  g.StepSeconds(4.0);
  EXPECT_TRUE(truck->agent->isPaused());
  EXPECT_TRUE(machine->isProductionRunning);

  // Full after capacity x 0.75 s, reported 2 s later; 2 s more and the truck drives on.
  g.StepSeconds(0.75 * capacity + 2.0 + 2.5 + 2.5);
  EXPECT_EQ(machine->ItemsOnRack(), capacity);
  EXPECT_FALSE(truck->TruckisWorking) << "through the exit";
  EXPECT_FALSE(truck->TruckMesh->activeSelf());
  EXPECT_NEAR(truck->transform()->position().x, -30.0f, 1e-3f);

  engine::GameObject* player = g.world.Find("PlayerRig/Player");
  Stack_Controller* stack = player->GetComponent<Stack_Controller>();
  player->transform()->SetPosition({6.0f, 0.0f, 0.5f});
  g.StepSeconds(1.0);
  EXPECT_EQ(stack->stackCount, std::min(capacity, stack->CheckMaxStack));

  for (const engine::LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find("Machine on"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("ItemTruck on"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("GenerateStackAtRack"), std::string::npos) << line.text;
  }
}

}  // namespace
