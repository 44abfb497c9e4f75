// The shipped zone prefabs: each loads with its parts wired to its component, pays in and
// fills its bar when the player walks onto it, and its price reads from the game's camera.
#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/ui/WorldText.h"
#include "game/selling/SalePoint.h"
#include "game/zones/Area.h"
#include "game/zones/HireCashier.h"
#include "game/zones/MachineUpgrade.h"
#include "game/zones/UpgradeNode.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// The game's camera rig as the game scene sets it (zoomed out to 11), trailing a player
// standing 2 units in front of the zones.
const char* kRig = R"(,
    {"prefab": "CameraRig", "name": "CameraRig", "position": [0, 0, -12]})";

// The scene overrides only the type and price of the prefab, so the references checked below come
// from the prefab itself. The 1000 in cash covers the price of 400.
TEST(ZoneContent, TheAreaPrefabPaysInFillsItsBarAndHidesItsMarkerWhenBought) {
  ZoneWorld w(std::string(R"({"prefab": "Zone", "name": "Rack2Zone", "position": [0, 0, 0],
    "components": {"Area": {"Type": "HR", "Price": 400}}})") +
                  kRig,
              1000);
  auto* area = w.Get<Area>("Rack2Zone");
  ASSERT_NE(area, nullptr);
  // Stops the test here if a reference is not wired, as the lines below use them without checking.
  ASSERT_TRUE(area->PriceText && area->AreaObject && area->BackgroundForFiller);
  EXPECT_EQ(area->PriceText->text, "400");
  engine::Transform* filler = ZoneLinks::FillerOf(area->BackgroundForFiller);
  ASSERT_NE(filler, nullptr);
  EXPECT_FLOAT_EQ(filler->localScale().y, 0.0f);

  w.Enter("Rack2Zone");
  // The bar must be caught part way, so 40 frames have to pay something but less than 400. A lower
  // price or a larger step could finish the purchase here and fail the check against 1.
  w.Step(40);
  const float partly = filler->localScale().y;
  EXPECT_GT(partly, 0.0f);
  EXPECT_LT(partly, 1.0f);
  // CashReduct is what has been paid in so far: at 100 the label reads 300.
  EXPECT_EQ(area->PriceText->text, std::to_string(400 - area->CashReduct));
  w.PayUntilIdle();
  EXPECT_TRUE(area->IsUnLocked);
  // Checked in the hierarchy, so it also holds if a parent is what was switched off.
  EXPECT_FALSE(w.Find("Rack2Zone/AreaObject")->activeInHierarchy()) << "marker, label and bar go";
}

TEST(ZoneContent, ThePriceLabelsReadFromTheGamesCamera) {
  ZoneWorld w(std::string(R"({"prefab": "Zone", "name": "A", "position": [-3, 0, 0]},
    {"prefab": "ZoneCashier", "name": "C", "position": [0, 0, 0]},
    {"prefab": "ZoneUpgrade", "name": "U", "position": [3, 0, 0]})") +
              kRig);
  const engine::Camera* camera = engine::Camera::Main(w.world());
  ASSERT_NE(camera, nullptr);
  // The label hangs under AreaObject in the first two prefabs but under Marker in the upgrade one;
  // renaming either object in a prefab breaks these paths.
  for (const char* label : {"A/AreaObject/PriceText", "C/AreaObject/PriceText", "U/Marker/PriceText"}) {
    SCOPED_TRACE(label);
    auto* text = w.Get<engine::ui::WorldText>(label);
    ASSERT_NE(text, nullptr);
    glm::vec2 at;
    float lineHeight = 0.0f;
    // Fills in the label's position and line height, both compared with pixels below. The position
    // is one point, so the bounds do not prove that the whole text fits on the screen.
    ASSERT_TRUE(text->ScreenPlacement(*camera, at, lineHeight));
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, static_cast<float>(camera->pixelWidth()));
    EXPECT_GT(at.y, 0.0f);
    EXPECT_LT(at.y, static_cast<float>(camera->pixelHeight()));
    EXPECT_GE(lineHeight, 30.0f) << "a price is read at a glance on a phone";
  }
}

// The three purchases share one balance, and the player goes straight from zone to zone. Each
// price is therefore measured from the balance just before its own visit.
TEST(ZoneContent, TheCashierAndUpgradePrefabsDoTheirPurchases) {
  ZoneWorld w(R"({"prefab": "ZoneCashier", "name": "Hire", "position": [-4, 0, 0],
                  "components": {"HireCashier": {"CashierPrice": 20, "billcounter": "Bill"}}},
                 {"name": "Bill", "position": [0, 0, 20], "components": [{"type": "BillCounter"}]},
                 {"prefab": "ZoneUpgrade", "name": "Node", "position": [0, 0, 0]},
                 {"name": "Sale", "position": [0, 0, 24], "components": [{"type": "SalePoint"}]},
                 {"prefab": "Machine", "name": "Oven", "position": [4, 0, 20]},
                 {"prefab": "ZoneMachineUpgrade", "name": "OvenUp", "position": [4, 0, 0],
                  "components": {"MachineUpgrade": {"machine": "Oven"}}})",
              100000);
  w.Enter("Hire");
  w.PayUntilIdle();
  EXPECT_TRUE(w.Get<HireCashier>("Hire")->IsUnLocked);
  EXPECT_EQ(w.cash(), 100000 - 20);

  auto* node = w.Get<UpgradeNode>("Node");
  // The scene gives the node no fields, so its prices and times are the prefab's own. They are
  // read from the component so that retuning the prefab does not break the test.
  const int nodePrice = node->Prices.at(0);
  int before = w.cash();
  w.Enter("Node");
  w.PayUntilIdle();
  EXPECT_EQ(before - w.cash(), nodePrice);
  EXPECT_FLOAT_EQ(w.Get<SalePoint>("Sale")->TimeToSalePerItem, node->TimeToPerformTask.at(1));

  auto* up = w.Get<MachineUpgrade>("OvenUp");
  // Copied before paying, since Price follows the level being asked for and may have changed once
  // this one is bought. A price of 0 would let the comparison pass with nothing paid, hence the
  // assert.
  const int machinePrice = up->Price;
  ASSERT_GT(machinePrice, 0);
  before = w.cash();
  w.Enter("OvenUp");
  w.PayUntilIdle();
  EXPECT_EQ(before - w.cash(), machinePrice);
  EXPECT_EQ(w.prefs().GetInt("currentMachineUpgradeLevelOven"), 1);
}

}  // namespace
}  // namespace zones_test
