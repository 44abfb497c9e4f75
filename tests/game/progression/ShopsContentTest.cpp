// The shipped world's shops: every shop's registry, spawner and truck sit at the shop's own
// index and name each other; a later shop sleeps until the door zone leading into it is bought
// (none of its machines calls a truck), and a bought door opens its shop on every launch; the
// locked side door keeps the player out until then.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/CompulsoryActivation.h"
#include "game/production/ItemTruck.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/tutorial/LineController.h"
#include "tests/support/GameWorld.h"

namespace {

struct ShippedWorld {
  testsupport::GameWorld game{7};

  // A later run of a player who got past the first-run seeds, with `bought` zones paid for.
  explicit ShippedWorld(std::initializer_list<const char*> bought = {}, float playerX = 0.0f, float playerZ = -3.5f) {
    game.prefs.SetInt("FirstRun", 1);
    game.prefs.SetInt("FirstPlay", 1);
    game.prefs.SetInt("currentStepNumber", 15);
    game.prefs.SetInt("Cash", 100);
    game.prefs.SetFloat("PlayerX", playerX);
    game.prefs.SetFloat("PlayerY", 0.0f);
    game.prefs.SetFloat("PlayerZ", playerZ);
    for (const char* zone : bought) game.prefs.SetInt(std::string("Area") + zone, 1);
  }

  bool Load() {
    engine::LoadedScene scene;
    if (!game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      return false;
    game.world.Adopt(std::move(scene.tree));
    game.Step(1);
    return true;
  }
  // Hidden objects included.
  engine::GameObject* Find(const char* path) { return game.world.FindAny(path); }
  const CompulsoryActivation& Tables() { return *Find("Managers")->GetComponent<CompulsoryActivation>(); }
};

TEST(ShopsContentTest, EveryShopsRegistrySpawnerTruckAndStationsAreWiredToItsIndex) {
  ShippedWorld shipped({"ZoneNextShop", "ZoneShop2NextShop"});
  ASSERT_TRUE(shipped.Load()) << shipped.game.error;
  const CompulsoryActivation& tables = shipped.Tables();
  ASSERT_EQ(tables.storeManager.size(), 3u);
  ASSERT_EQ(tables.customerManager.size(), 3u);
  ASSERT_EQ(tables.truck.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("shop index " + std::to_string(i));
    const auto shop = static_cast<Helper::Shop>(i);
    const StoreManager* registry = tables.storeManager[static_cast<size_t>(i)].Get();
    const CustomerManager* spawner = tables.customerManager[static_cast<size_t>(i)].Get();
    const ItemTruck* truck = tables.truck[static_cast<size_t>(i)].Get();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(registry->gameObject()->name(), Helper::NameOf(shop));
    EXPECT_EQ(registry->shopnumber, shop);
    EXPECT_EQ(registry->customerManager.Get(), spawner);
    EXPECT_EQ(spawner->managernumber, i);
    EXPECT_EQ(spawner->storeManager.Get(), registry);
    EXPECT_NE(spawner->SpawnPoint.Get(), nullptr);
    EXPECT_EQ(truck->TruckOfStore, i);
    EXPECT_EQ(truck->shop, shop);
    ASSERT_FALSE(registry->Machines.empty());
    for (const auto& entry : registry->Machines) {
      const Machine* machine = entry.Get();
      ASSERT_NE(machine, nullptr);
      EXPECT_EQ(machine->Truck.Get(), truck) << machine->gameObject()->Path();
      EXPECT_EQ(machine->storeManager.Get(), registry) << machine->gameObject()->Path();
    }
    for (size_t r = 0; r < registry->itemRacks.size(); ++r) {
      const Helper::ItemRack& rack = registry->itemRacks[r];
      ASSERT_NE(rack.counterStorage.Get(), nullptr);
      EXPECT_EQ(rack.counterStorage->CounterID, static_cast<int>(r));
      EXPECT_EQ(rack.counterStorage->ShopNumber, shop);
      // A shelf's sale point or a dining counter's, never both.
      const SalePoint* shelf = rack.salePointRankItem.Get();
      const DinningSalePoint* dining = rack.DinningPointRankItem.Get();
      ASSERT_NE(shelf == nullptr, dining == nullptr) << "rack " << r;
      EXPECT_EQ(shelf ? shelf->storeManager.Get() : dining->storeManager.Get(), registry);
      EXPECT_EQ(shelf ? shelf->customerManager.Get() : dining->customerManager.Get(), spawner);
      EXPECT_FALSE(rack.slotPoints.empty());
    }
  }
  // The second shop's truck opens that shop's loading door; the third has none.
  EXPECT_EQ(tables.truck[1]->Shop2Door.Get(), shipped.Find("Shop2/Shell/LoadingDoor"));
  EXPECT_EQ(tables.truck[2]->Shop2Door.Get(), nullptr);
}

struct DoorCase {
  const char* name;
  bool shop2Door, shop3Door;
};

class ShopsDoorTest : public testing::TestWithParam<DoorCase> {};

TEST_P(ShopsDoorTest, ALaterShopWakesOnlyOnceTheDoorIntoItIsBought) {
  const DoorCase& c = GetParam();
  ShippedWorld shipped;
  if (c.shop2Door) shipped.game.prefs.SetInt("AreaZoneNextShop", 1);
  if (c.shop3Door) shipped.game.prefs.SetInt("AreaZoneShop2NextShop", 1);
  ASSERT_TRUE(shipped.Load()) << shipped.game.error;
  shipped.game.StepSeconds(12.0);  // long enough for a woken machine to call its truck

  struct Way {
    const char* interior;
    const char* lock;
    const char* machine;
    int truck;
    bool open;
  };
  for (const Way& way :
       {Way{"Shop2/Interior", "Shop1/NextShopDoor/Lock", "Shop2/Interior/Shop2Machine0", 1, c.shop2Door},
        Way{"Shop3/Interior", "Shop2/Shell/NextShopDoor/Lock", "Shop3/Interior/Shop3Machine0", 2, c.shop3Door}}) {
    SCOPED_TRACE(way.interior);
    engine::GameObject* interior = shipped.Find(way.interior);
    engine::GameObject* lock = shipped.Find(way.lock);
    ASSERT_NE(interior, nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(interior->activeSelf(), way.open);
    EXPECT_EQ(lock->activeSelf(), !way.open) << "the lock, and the collider on it, goes with the purchase";
    ASSERT_NE(lock->GetComponent<engine::Collider>(), nullptr);
    const Machine* machine = shipped.Find(way.machine)->GetComponent<Machine>();
    const ItemTruck* truck = shipped.Tables().truck[static_cast<size_t>(way.truck)].Get();
    EXPECT_EQ(machine->gameObject()->activeInHierarchy(), way.open);
    // A woken shop's first machine called its truck and made goods while it was parked; a
    // shop still behind its door has no machine awake, stores nothing, and its truck never
    // left home.
    const std::string output = "MachineData" + machine->gameObject()->name();
    if (way.open) {
      EXPECT_GT(shipped.game.prefs.GetInt(output), 0);
    } else {
      EXPECT_FALSE(shipped.game.prefs.HasKey(output));
      EXPECT_FALSE(truck->TruckisWorking);
      EXPECT_FALSE(truck->TruckMesh->activeSelf());
    }
  }
  // The first shop's machines were supplied whatever the later shops do.
  EXPECT_GT(shipped.game.prefs.GetInt("MachineDataShop1Machine0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Doors, ShopsDoorTest,
                         testing::Values(DoorCase{"none", false, false}, DoorCase{"second", true, false},
                                         DoorCase{"both", true, true}),
                         [](const testing::TestParamInfo<DoorCase>& info) { return std::string(info.param.name); });

// Steers the player right along the first shop's side doorway for `seconds`.
float WalkRightThroughTheSideDoor(ShippedWorld& shipped, double seconds) {
  shipped.game.input->SetStick(1.0f, 0.0f);
  shipped.game.StepSeconds(seconds);
  shipped.game.input->SetStick(0.0f, 0.0f);
  return shipped.Find("PlayerRig/Player")->transform()->position().x;
}

TEST(ShopsContentTest, TheLockedSideDoorKeepsThePlayerInTheFirstShopUntilTheNextShopIsBought) {
  {
    ShippedWorld locked({}, 4.5f, -7.4f);
    ASSERT_TRUE(locked.Load()) << locked.game.error;
    EXPECT_LT(WalkRightThroughTheSideDoor(locked, 4.0), 7.0f) << "the shutter on the lock stops the player";
    // Inside the first shop all along, as at the start: nothing to store.
    EXPECT_FALSE(locked.game.prefs.HasKey("PlayerInShop"));
  }
  ShippedWorld open({"ZoneNextShop"}, 4.5f, -7.4f);
  ASSERT_TRUE(open.Load()) << open.game.error;
  EXPECT_GT(WalkRightThroughTheSideDoor(open, 1.2), 8.0f) << "through the door onto the walkway";
  EXPECT_FALSE(open.game.prefs.HasKey("PlayerInShop")) << "out of the first shop is not yet in the second";
  EXPECT_GT(WalkRightThroughTheSideDoor(open, 3.0), 18.0f) << "along the walkway into the second shop";
  EXPECT_EQ(open.game.prefs.GetInt("PlayerInShop", -1), 1);
}

}  // namespace

namespace {

// The shipped world's themes: 0 keeps the scene's look; the winter theme swaps the ground and
// trees for its own and puts snow on the stations, those of a shop still closed included
// (they show with it).
TEST(ShopsContentTest, TheShippedThemesSwapTheEnvironmentAndDressTheStations) {
  for (int theme : {0, 2}) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    ShippedWorld shipped;
    shipped.game.prefs.SetInt("_MartMapEnvTheme", theme);
    ASSERT_TRUE(shipped.Load()) << shipped.game.error;
    const bool winter = theme == 2;
    EXPECT_EQ(shipped.Find("Environment/Ground")->activeSelf(), !winter);
    EXPECT_EQ(shipped.Find("Environment/Greenery")->activeSelf(), !winter);
    EXPECT_EQ(shipped.Find("Themes/Winter/Ground")->activeSelf(), winter);
    EXPECT_EQ(shipped.Find("Themes/Winter/Doors")->activeSelf(), winter);
    EXPECT_FALSE(shipped.Find("Themes/Autumn/Ground")->activeSelf());
    EXPECT_EQ(shipped.Find("Shop1/Shop1Machine0/ThemeWinter")->activeSelf(), winter);
    EXPECT_EQ(shipped.Find("Shop2/Interior/Shop2Machine0/ThemeWinter")->activeSelf(), winter);
    EXPECT_FALSE(shipped.Find("Shop2/Interior/Shop2Machine0/ThemeWinter")->activeInHierarchy()) << "shop still closed";
    EXPECT_FALSE(shipped.Find("Shop1/Shop1Machine0/ThemeAutumn")->activeSelf());
  }
}

}  // namespace

namespace {

// The second shop's tutorial: the door's purchase leads to its checkout step; buying the
// checkout on its zone moves the flow to the shelf step, which shows the shelf's zone; the
// zones that would move the flow out of turn (the second shelf, the second machine, the way
// on) stay hidden until their steps; the last step leads the line to the restaurant's door and
// a restart there shows everything reached again.
TEST(ShopsContentTest, TheSecondShopsStepsShowTheirZonesInTurn) {
  ShippedWorld shipped({"ZoneNextShop"}, 21.5f, -1.6f);  // standing on the second shop's checkout zone
  shipped.game.prefs.SetInt("currentStepNumber", 15);
  shipped.game.prefs.SetInt("Cash", 1000);
  ASSERT_TRUE(shipped.Load()) << shipped.game.error;
  EXPECT_FALSE(shipped.Find("Shop2/Interior/ZoneShop2Rack0")->activeSelf());
  EXPECT_FALSE(shipped.Find("Shop2/Interior/ZoneShop2NextShop")->activeSelf());
  EXPECT_FALSE(shipped.Find("Shop2/Interior/Expansion")->activeSelf());
  shipped.game.StepSeconds(8.0);  // the step comes up, the zone is paid off (600 in steps of 5)
  EXPECT_EQ(shipped.game.prefs.GetInt("AreaZoneShop2BillDesk"), 1);
  EXPECT_EQ(shipped.game.prefs.GetInt("currentStepNumber"), 16);
  EXPECT_TRUE(shipped.Find("Shop2/Interior/ZoneShop2Rack0")->activeSelf()) << "the shelf step shows its zone";
  EXPECT_FALSE(shipped.Find("Shop2/Interior/Expansion")->activeSelf());

  // A save at the last step: every step's object is shown again, and the line points at the
  // restaurant's side door.
  ShippedWorld later({"ZoneNextShop", "ZoneShop2BillDesk", "ZoneShop2Rack0", "ZoneShop2NextShop"}, 26.0f, 0.0f);
  later.game.prefs.SetInt("currentStepNumber", 21);
  ASSERT_TRUE(later.Load()) << later.game.error;
  later.game.StepSeconds(6.0);
  EXPECT_TRUE(later.Find("Shop2/Interior/Expansion")->activeSelf());
  EXPECT_TRUE(later.Find("Shop3/Interior")->activeSelf()) << "the way on was bought";
  const LineController* guide = later.Find("Guidance")->GetComponent<LineController>();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->canDraw);
  ASSERT_NE(guide->line.Get(), nullptr);
  const glm::vec3 door = later.Find("Shop3/Shell/SideDoor")->transform()->position();
  EXPECT_LT(glm::distance(guide->line->points.at(1), door), 0.01f);
}

}  // namespace
