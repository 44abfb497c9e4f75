// The shipped game scene's packaging station in the second shop: its registry names the
// station's counter and pile, the table is wired to them, the counter takes what one of the
// shop's machines makes and sits on no rack, and with the shop open goods saved on the counter
// come out as a closed box on the pile.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/World.h"
#include "game/core/DataHandler.h"
#include "game/player/PickupItems.h"
#include "game/production/Machine.h"
#include "game/production/PackageItem.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/selling/PackageTable.h"
#include "game/selling/StoreManager.h"
#include "game/zones/UpgradeNode.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr const char* kStation = "Shop2/Interior/PackageArea/PackageStation";

TEST(PackageContentTest, TheSecondShopsStationPacksWhatItsMachineMakes) {
  testsupport::GameWorld game(5);
  // The second shop opened, four goods left on its package counter.
  game.prefs.SetInt("currentStepNumber", 15);
  game.prefs.SetInt("AreaZoneNextShop", 1);
  game.prefs.SetInt("CounterDataShop2PackageCounter", 4);
  engine::LoadedScene scene;
  ASSERT_TRUE(game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Game.json", 1}, scene, game.error))
      << game.error;
  game.world.Adopt(std::move(scene.tree));
  game.Step(1);

  const StoreManager* shop = game.world.Find("Shop2")->GetComponent<StoreManager>();
  ASSERT_NE(shop, nullptr);
  const engine::GameObject* station = game.world.Find(kStation);
  ASSERT_NE(station, nullptr) << "shown with the opened shop";
  const PackageTable* table = game.world.Find(std::string(kStation) + "/Shop2PackageTable")->GetComponent<PackageTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(PackageTable::Instance.get(), table);
  Counter* ingredients = shop->GetPackageCounter();
  ASSERT_NE(ingredients, nullptr);
  EXPECT_EQ(table->IngredientsStack.Get(), ingredients);
  EXPECT_EQ(table->PickupStack.Get(), shop->GetPackageBoxCounter().Get());
  EXPECT_EQ(ingredients->ShopNumber, Helper::Shop::Shop2);
  bool made = false;
  for (const engine::Ref<Machine>& m : shop->Machines) made = made || (m && m->itemType == ingredients->AcceptType);
  EXPECT_TRUE(made) << "a machine of the shop makes the counter's goods";
  for (const Helper::ItemRack& rack : shop->itemRacks) {
    ASSERT_NE(rack.counterStorage.Get(), nullptr);
    EXPECT_NE(rack.counterStorage->CounterID, ingredients->CounterID) << "no rack's number";
  }
  if (const Counter* window = shop->GetDriveThruCounter()) {
    EXPECT_EQ(window->AcceptType, Helper::ItemType::ItemPackage) << "the drive-thru counter takes the boxes";
    EXPECT_NE(window->CounterID, ingredients->CounterID);
  }
  const UpgradeNode* node =
      game.world.Find(std::string(kStation) + "/Shop2UpgradePackageTable")->GetComponent<UpgradeNode>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Node, UpgradeNode::NodeType::PackageTableCounter);
  EXPECT_FLOAT_EQ(table->TimeToSalePerItem, node->TimeToPerformTask[0]) << "level 0 in force";

  // Four goods, a good every step: the box is on the pile after three steps and a second and a half.
  game.StepSeconds(3 * table->TimeToSalePerItem + 2.0);
  EXPECT_EQ(ingredients->ItemCount(), 0);
  const PackagePickup* pile = shop->GetPackageBoxCounter().Get();
  ASSERT_EQ(pile->BoxCount(), 1);
  const engine::GameObject* box = pile->stackData[0].items[0].Get();
  EXPECT_EQ(box->GetComponent<PickupItems>()->ItemType, Helper::ItemType::ItemPackage);
  EXPECT_TRUE(box->GetComponent<PackageItem>()->isComplete);
  EXPECT_EQ(game.prefs.GetInt("CounterDataShop2PackageCounter"), 0);
}

}  // namespace
