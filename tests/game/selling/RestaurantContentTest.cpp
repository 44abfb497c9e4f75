// The shipped game scene's tables and bins: the restaurant names its table manager and bin,
// its pool is spawned whole and hidden, a bought table shows with its chairs and tip pile and
// an unbought one waits behind its zone, the first shop has its bin; and the shipped player
// clears a dirty restaurant table and throws the garbage in the restaurant's bin.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/World.h"
#include "game/core/DataHandler.h"
#include "game/economy/CashGenerator.h"
#include "game/player/PickupItems.h"
#include "game/player/Stack_Controller.h"
#include "game/production/PackageItem.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"
#include "tests/support/GameWorld.h"

namespace {

TEST(RestaurantContentTest, TheShippedRestaurantSeatsClearsAndTrashesWithItsOwnPool) {
  testsupport::GameWorld game(5);
  // The way to the restaurant bought, and its first table.
  game.prefs.SetInt("currentStepNumber", 15);
  game.prefs.SetInt("AreaZoneNextShop", 1);
  game.prefs.SetInt("AreaZoneShop2NextShop", 1);
  game.prefs.SetInt("AreaZoneShop3Table1", 1);
  engine::LoadedScene scene;
  ASSERT_TRUE(game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      << game.error;
  game.world.Adopt(std::move(scene.tree));
  game.StepSeconds(1.0);

  const StoreManager* shop1 = game.world.Find("Shop1")->GetComponent<StoreManager>();
  ASSERT_NE(shop1->TrashBox.Get(), nullptr) << "the first shop has a bin";
  EXPECT_TRUE(shop1->TrashBox->gameObject()->activeInHierarchy());
  EXPECT_EQ(shop1->Tables.Get(), nullptr);

  const StoreManager* shop3 = game.world.Find("Shop3")->GetComponent<StoreManager>();
  TableManager* tables = shop3->Tables.Get();
  Trash* bin = shop3->TrashBox.Get();
  ASSERT_NE(tables, nullptr);
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(tables->storeManager.Get(), shop3);
  EXPECT_EQ(bin->storeManager.Get(), shop3);
  EXPECT_TRUE(bin->gameObject()->activeInHierarchy()) << "shown with the restaurant";
  ASSERT_GT(tables->MaxGarbage, 0);
  ASSERT_EQ(tables->PoolCount(), tables->MaxGarbage) << "the pool is spawned on start";
  for (const auto& unit : tables->GarbageData[0].items) {
    ASSERT_NE(unit.Get(), nullptr);
    EXPECT_FALSE(unit->activeSelf());
    EXPECT_EQ(unit->GetComponent<PickupItems>()->ItemType, Helper::ItemType::Garbage);
  }
  ASSERT_EQ(tables->Tables.size(), 2u);
  Table* bought = tables->Tables[0].Get();
  const Table* waiting = tables->Tables[1].Get();
  ASSERT_NE(bought, nullptr);
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(bought->gameObject()->activeInHierarchy()) << "its zone is bought";
  EXPECT_FALSE(waiting->gameObject()->activeInHierarchy()) << "behind its zone";
  EXPECT_NE(bought->TableID, waiting->TableID);
  EXPECT_EQ(bought->Manager(), tables);
  ASSERT_NE(bought->TipCounter.Get(), nullptr);
  EXPECT_NE(bought->TipCounter->GetComponent<CashGenerator>(), nullptr);
  ASSERT_EQ(bought->Chairs.size(), 2u);
  for (const Helper::Chairs& chair : bought->Chairs) EXPECT_NE(chair.Chair.Get(), nullptr);
  const engine::GameObject* heapTemplate = DataHandler::Instance->GetObjectAgainstType(Helper::ItemType::Garbage);
  ASSERT_NE(heapTemplate, nullptr) << "the catalogue names the heap";
  EXPECT_NE(heapTemplate->GetComponent<PackageItem>(), nullptr);

  // Its customers have left: three units and the heap.
  for (Helper::Chairs& chair : bought->Chairs) chair.isEmpty = false;
  bought->isEmpty = false;
  bought->MaximumGarbage = 3;
  bought->RotateChairs();
  game.StepSeconds(1.1);
  ASSERT_NE(bought->Garbage.Get(), nullptr);
  EXPECT_TRUE(bought->WantsCleaner());

  engine::GameObject* player = game.world.FindAny("PlayerRig/Player");
  const Stack_Controller* pile = player->GetComponent<Stack_Controller>();
  player->transform()->SetPosition(bought->transform()->position() + glm::vec3(-1.2f, 0.0f, 0.0f));
  game.StepSeconds(1.0);
  EXPECT_EQ(pile->CarriedCount(), 3);
  EXPECT_TRUE(bought->IsEmpty());
  EXPECT_EQ(bought->Garbage.Get(), nullptr);
  EXPECT_EQ(tables->PoolCount(), tables->MaxGarbage - 3);

  player->transform()->SetPosition(bin->transform()->position() + glm::vec3(-0.5f, 0.0f, 0.0f));
  game.StepSeconds(1.5);
  EXPECT_EQ(pile->CarriedCount(), 0);
  EXPECT_EQ(tables->PoolCount(), tables->MaxGarbage) << "every unit back in the restaurant's pool";
}

}  // namespace
