// The shipped cash prefabs: the door's starter pile placed in a scene as the shop will place
// it (its origin a sibling on the same spot) lays its notes, and collecting it gives the
// game's starting cash; the sale-point pile and the coin image load.
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"
#include "tests/game/economy/EconomyFixture.h"

namespace economy_test {
namespace {

// Each pile gets its cashParent here by scene path, since the origin is an object of the scene and
// not of the prefab. The player starts well away from both piles, so nothing is collected until
// the test moves it.
const char* kDoorScene = R"({"name": "DoorCorner", "objects": [
  {"name": "CoinsLedger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Shop1", "children": [
    {"prefab": "CashDoorPile", "name": "DoorMoney", "position": [3, 0, -2],
     "components": {"CashGenerator": {"cashParent": "Shop1/DoorMoneyOrigin"}}},
    {"name": "DoorMoneyOrigin", "position": [3, 0, -2]},
    {"prefab": "CashPile", "name": "BillCounterMoney", "position": [-3, 0, 2],
     "components": {"CashGenerator": {"cashParent": "Shop1/BillCounterMoneyOrigin"}}},
    {"name": "BillCounterMoneyOrigin", "position": [-3, 0, 2]}
  ]},
  {"name": "Player", "tag": "Player", "position": [-8, 0, -8],
   "components": [{"type": "Rigidbody"}, {"type": "Collider", "shape": "Circle", "radius": 0.4}]}
]})";

TEST(EconomyContentTest, TheDoorPileLaysTheStartingCashAndTheShopPilesLoad) {
  engine::ComponentRegistry registry;
  // The scene mixes engine types such as Rigidbody with game types such as _CoinsManager, so both
  // sets are registered before any content is loaded.
  engine::RegisterEngineComponents(registry);
  game::RegisterGameComponents(registry);
  engine::ContentLibrary content(SHOPSTACK_CONTENT_DIR, registry);
  std::string error;
  ASSERT_NE(content.Prefab("CoinImage", error), nullptr) << error;

  engine::MemoryPreferenceStore store;
  engine::World world(engine::WorldConfig{3});
  world.SetPrefs(&store);
  game::AttachGameSession(world);
  world.AddModule(std::make_unique<engine::PhysicsWorld>());
  engine::LoadedScene scene;
  ASSERT_TRUE(content.LoadSceneFromText(kDoorScene, "door-corner.json", scene, error)) << error;
  // Capturing starts before Adopt, so a message logged while the objects wake is caught as well.
  engine::LogCapture log;
  world.Adopt(std::move(scene.tree));
  // 70 frames are about 1.17 s, a little over the 1.1 s the fixture allows for notes to land.
  for (int i = 0; i < 70; ++i) world.Step(kFrame);
  // The streamed text is evaluated only when the check fails, and then there is a first line to
  // read.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

  auto* door = world.Find("Shop1/DoorMoney")->GetComponent<CashGenerator>();
  auto* bill = world.Find("Shop1/BillCounterMoney")->GetComponent<CashGenerator>();
  ASSERT_NE(door, nullptr);
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(bill->notesOnPile(), 0);
  // Empty of notes, but its pool is already spawned in full.
  EXPECT_EQ(bill->pooledObjects.size(), static_cast<size_t>(bill->stackCount));
  // Read from the prefab, so the test follows a change of the amount; the check that it is above
  // zero keeps the later comparisons from passing as 0 == 0.
  const int starterNotes = world.Find("Shop1/DoorMoney")->GetComponent<GiveDeaultCoins>()->Amount;
  EXPECT_GT(starterNotes, 0);
  EXPECT_EQ(door->notesOnPile(), starterNotes);
  EXPECT_EQ(door->totalCash, starterNotes * CashGenerator::kPaymentValue);

  world.Find("Player")->transform()->SetPosition(world.Find("Shop1/DoorMoney")->transform()->position());
  // Half a second leaves room for the trigger to report the player and for the roughly 0.1 s a
  // whole pile takes to collect.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_EQ(door->notesOnPile(), 0);
  EXPECT_EQ(GlobalData::Cash, starterNotes * CashGenerator::kPaymentValue)
      << "the profile starts the cash at 0: the door pile is the starting money";
  EXPECT_EQ(GlobalData::DoorCoins, 1);
}

}  // namespace
}  // namespace economy_test
