// The shop context of the game scene as shipped: every manager the scene holds is the one
// the context hands out, for its own shop, every purchase zone's marker is the one the screen
// arrow reads there; and a scene unload empties the context.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/ShopContext.h"
#include "game/production/ItemTruck.h"
#include "game/selling/BillCounter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"
#include "game/staff/WorkerManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"
#include "game/zones/Area.h"
#include "tests/support/GameWorld.h"

namespace {

template <class T>
std::vector<T*> AllOf(const engine::World& world) {
  std::vector<T*> found;
  for (engine::GameObject* root : world.roots()) root->GetComponentsInChildren(found, true);
  return found;
}

TEST(ShopContext, EveryManagerOfTheGameSceneIsReachedThroughIt) {
  testsupport::GameWorld game(1);
  ASSERT_TRUE(game.error.empty()) << game.error;
  game.world.SetSceneLoader(game.content->MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(game.world.LoadSceneNow(engine::SceneRequest{"Game", -1}, error)) << error;
  game.Step(1);
  // A manager or a zone enters when it wakes: the tills and the later zones of a new game wait
  // hidden, so they are shown here (as buying what comes before them does).
  auto show = [](engine::Component* c) {
    for (engine::Transform* t = c->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
  };
  for (BillCounter* till : AllOf<BillCounter>(game.world)) show(till);
  for (Area* zone : AllOf<Area>(game.world)) show(zone);
  game.Step(1);
  const game::ShopContext& context = game::ShopContext::Of(game.world);

  const auto registries = AllOf<StoreManager>(game.world);
  const auto spawners = AllOf<CustomerManager>(game.world);
  const auto tills = AllOf<BillCounter>(game.world);
  const auto trucks = AllOf<ItemTruck>(game.world);
  const auto interfaces = AllOf<UIManager>(game.world);
  const auto flows = AllOf<GameFlowManager>(game.world);
  const auto zones = AllOf<Area>(game.world);
  const auto workerManagers = AllOf<WorkerManager>(game.world);
  // The scene has one of each; without them the checks below would check nothing.
  ASSERT_FALSE(registries.empty());
  ASSERT_FALSE(spawners.empty());
  ASSERT_FALSE(tills.empty());
  ASSERT_FALSE(trucks.empty());
  ASSERT_EQ(interfaces.size(), 1u);
  ASSERT_EQ(flows.size(), 1u);
  ASSERT_FALSE(zones.empty());
  ASSERT_FALSE(workerManagers.empty());

  for (StoreManager* registry : registries)
    EXPECT_EQ(context.Shop(registry->shopnumber).registry.Get(), registry) << registry->gameObject()->Path();
  for (BillCounter* till : tills)
    EXPECT_EQ(context.Shop(till->shopname).billCounter.Get(), till) << till->gameObject()->Path();
  for (ItemTruck* truck : trucks)
    EXPECT_EQ(context.Shop(truck->shop).truck.Get(), truck) << truck->gameObject()->Path();
  for (CustomerManager* spawner : spawners) {
    // A spawner carries no shop of its own: it is its registry's.
    bool reached = false;
    for (StoreManager* registry : registries)
      if (context.Shop(registry->shopnumber).spawner.Get() == spawner) reached = true;
    EXPECT_TRUE(reached) << spawner->gameObject()->Path();
  }
  for (WorkerManager* workers : workerManagers)
    EXPECT_EQ(context.Workers(workers->managerNumber).Get(), workers) << workers->gameObject()->Path();
  for (Area* zone : zones) {
    const engine::Ref<engine::GameObject>* marker = context.ZoneMarker(zone->gameObject()->id());
    ASSERT_NE(marker, nullptr) << zone->gameObject()->Path();
    EXPECT_EQ(marker->Get(), zone->AreaObject.Get()) << zone->gameObject()->Path();
  }
  EXPECT_EQ(context.Interface().Get(), interfaces.front());
  EXPECT_EQ(context.Tutorial().Get(), flows.front());
}

TEST(ShopContext, AnUnloadedSceneLeavesNothingBehind) {
  testsupport::GameWorld game(1);
  game.world.SetSceneLoader(game.content->MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(game.world.LoadSceneNow(engine::SceneRequest{"Game", -1}, error)) << error;
  game.Step(1);
  const game::ShopContext& context = game::ShopContext::Of(game.world);
  ASSERT_TRUE(context.Shop(Helper::Shop::Shop1).registry);
  // A zone enters when it is first shown (the tutorial shows the first one later on).
  const auto zones = AllOf<Area>(game.world);
  ASSERT_FALSE(zones.empty());
  for (engine::Transform* t = zones.front()->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
  const engine::ObjectId zone = zones.front()->gameObject()->id();
  ASSERT_NE(context.ZoneMarker(zone), nullptr);

  // The splash scene has no shop: nothing of the game scene is reachable after it loads.
  ASSERT_TRUE(game.world.LoadSceneNow(engine::SceneRequest{"", 0}, error)) << error;
  game.Step(1);
  EXPECT_TRUE(context.Shop(Helper::Shop::Shop1).registry.id().IsNull());
  EXPECT_TRUE(context.Interface().id().IsNull());
  EXPECT_TRUE(context.Tutorial().id().IsNull());
  EXPECT_EQ(context.ZoneMarker(zone), nullptr);
}

}  // namespace
