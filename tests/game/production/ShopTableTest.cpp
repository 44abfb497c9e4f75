// The per-shop table's production queries (is a shop's truck out, how many shops are open,
// refreshing every shop after a rack is bought) and the belt effect of PizzaMachine.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/core/GlobalData.h"
#include "game/production/PizzaMachine.h"
#include "game/selling/CustomerManager.h"
#include "tests/game/production/ProductionFixture.h"

namespace production_test {
namespace {

// A customer spawner stand-in: the table only looks at its object.
engine::Ref<CustomerManager> SpawnerOn(engine::GameObject* object) { return object->AddComponent<CustomerManager>(); }

TEST(ShopTableTest, CheckTruckWorkingTellsWhetherTheShopsTruckIsOut) {
  ShopWorld w;
  ItemTruck* truck = w.AddTruck();
  w.Step();
  engine::LogCapture log;
  EXPECT_FALSE(w.activation->CheckTruckWorking(0)) << "at home";
  EXPECT_FALSE(log.Contains("truck is working"));
  EXPECT_FALSE(w.activation->CheckTruckWorking(3)) << "no such shop";
  EXPECT_TRUE(log.Contains("truck has no entry 3"));

  truck->UnLoadItemByTruck(0);
  EXPECT_TRUE(w.activation->CheckTruckWorking(0));
  EXPECT_TRUE(log.Contains("Machine 0 truck is working"));
  truck->ReachExit();
  EXPECT_FALSE(w.activation->CheckTruckWorking(0));
}

TEST(ShopTableTest, CheckTotalShopCountsShopsWhoseSpawnerIsActive) {
  ShopWorld w;
  engine::GameObject* open1 = w.world.CreateObject("CustomerManager1");
  engine::GameObject* open2 = w.world.CreateObject("CustomerManager2");
  engine::GameObject* closed = w.world.CreateObject("CustomerManager3");
  engine::GameObject* gone = w.world.CreateObject("CustomerManager4");
  closed->SetActive(false);
  w.activation->customerManager = {SpawnerOn(open1), SpawnerOn(closed), SpawnerOn(open2), SpawnerOn(gone), {}};
  EXPECT_EQ(w.activation->CheckTotalShop(), 3);
  w.world.Destroy(gone);
  w.Step();
  EXPECT_EQ(w.activation->CheckTotalShop(), 2);
  closed->SetActive(true);
  EXPECT_EQ(w.activation->CheckTotalShop(), 3);
}

TEST(ShopTableTest, RefreshStoreManagerRefreshesEveryShopAndEveryOpenSpawner) {
  ShopWorld w;
  engine::GameObject* secondShop = w.world.CreateObject("Shop2");
  StoreManager* shop2 = secondShop->AddComponent<StoreManager>();
  shop2->shopnumber = Helper::Shop::Shop2;
  shop2->itemRacks.resize(3);
  w.shop->itemRacks.resize(2);
  w.activation->storeManager.push_back(shop2);
  engine::GameObject* open = w.world.CreateObject("CustomerManager1");
  engine::GameObject* closed = w.world.CreateObject("CustomerManager2");
  closed->SetActive(false);
  w.activation->customerManager = {SpawnerOn(open), SpawnerOn(closed)};
  w.Step();
  // The limit is recomputed only by a refresh (or a spawn start, which these have no
  // templates for): a mark shows which spawners were refreshed.
  for (const auto& spawner : w.activation->customerManager) spawner.Get()->MaxCounter = -1;
  ASSERT_FALSE(w.shop->itemRacks[1].isActive);

  // A rack zone of each shop was paid meanwhile.
  GlobalData::SetRackUnlock(Helper::Shop::Shop1);
  GlobalData::SetRackUnlock(Helper::Shop::Shop1);
  GlobalData::SetRackUnlock(Helper::Shop::Shop2);
  w.activation->RefreshStoreManager();
  EXPECT_TRUE(w.shop->itemRacks[0].isActive);
  EXPECT_TRUE(w.shop->itemRacks[1].isActive);
  EXPECT_TRUE(shop2->itemRacks[0].isActive);
  EXPECT_FALSE(shop2->itemRacks[1].isActive);
  EXPECT_NE(w.activation->customerManager[0].Get()->MaxCounter, -1) << "the spawner whose object is active";
  EXPECT_EQ(w.activation->customerManager[1].Get()->MaxCounter, -1) << "a hidden spawner is left alone";
}

TEST(ShopTableTest, PizzaBeltMovesItsOffsetEveryInterval) {
  struct Case {
    float delay;
    float change;
    float afterStart;
    bool logsError;
  };
  for (const Case& c : {Case{1.0f, 0.1f, 0.3f, false}, Case{0.5f, 0.25f, 1.75f, false}, Case{0.0f, 0.1f, 0.0f, true}}) {
    SCOPED_TRACE(c.delay);
    ShopWorld w;
    auto* belt = w.world.CreateObject("Belt")->AddComponent<PizzaMachine>();
    belt->delayBetweenChanges = c.delay;
    belt->offsetYChange = c.change;
    engine::LogCapture log;
    w.StepSeconds(3.6);  // the belt starts on the first frame: seven half-second changes fit
    EXPECT_NEAR(belt->mainTextureOffset.y, c.afterStart, 1e-4f);
    EXPECT_EQ(belt->mainTextureOffset.x, 0.0f);
    EXPECT_EQ(log.Contains("PizzaMachine on Belt"), c.logsError);
  }
}

}  // namespace
}  // namespace production_test
