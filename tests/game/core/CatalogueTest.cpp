// The item catalogue, the scene registry and the per-shop tables, loaded from an inline
// scene over the real content folder (assets) with inline prefabs for the item templates.
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/InstanceManager.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

// A record holder for the rack references (sale point, counter), checked by their types.
class RackHolder : public engine::Behaviour {
  ENGINE_COMPONENT(RackHolder)
 public:
  Helper::ItemRack rack;
  // The key must match the one in kSceneRest, where the rack is written out.
  void Reflect(engine::Reflector& r) override { r.Field("rack", rack); }
};

// Every other shared record, read from content by the names content uses.
class RecordHolder : public engine::Behaviour {
  ENGINE_COMPONENT(RecordHolder)
 public:
  Helper::StackData stack;
  Helper::GameFlow flow;
  Helper::CoupleWayPoint way;
  Helper::RewardedObjects rewards;
  Helper::ShoesColor shoes;
  Helper::SpinWheelReward wheel;
  Helper::Currency currency;
  Helper::MachineData machine;
  Helper::UpgradeInfo track;
  // These keys are the ones the last test's scene text uses, so a key renamed here has to be
  // renamed there as well.
  void Reflect(engine::Reflector& r) override {
    r.Field("stack", stack);
    r.Field("flow", flow);
    r.Field("way", way);
    r.Field("rewards", rewards);
    r.Field("shoes", shoes);
    r.Field("wheel", wheel);
    r.Field("currency", currency);
    r.Field("machine", machine);
    r.Field("track", track);
  }
};

// The catalogue as the lookup test wants it: a kind listed twice, a non-kind, an entry
// without a template.
constexpr const char* kFaultyItems = R"([
    {"Type": "Item", "TypePrefsb": "CoreTestBun", "ItemSprite": "Circle", "itemBagMaterial": "Red"},
    {"Type": "Garbage", "TypePrefsb": "CoreTestWrapper", "ItemSprite": "Square", "itemBagMaterial": "Grey"},
    {"Type": "Item", "TypePrefsb": "CoreTestWrapper", "ItemSprite": "Ring", "itemBagMaterial": "Blue"},
    {"Type": "Total", "TypePrefsb": "CoreTestWrapper"},
    {"Type": 4, "TypePrefsb": null, "ItemSprite": "Arrow"}])";
// For the tests that are not about the catalogue's entries: one valid kind, so the list itself
// gives no duplicate or non-kind fault.
constexpr const char* kCleanItems = R"([{"Type": "Item", "TypePrefsb": "CoreTestBun"}])";

// The rest of the scene; the catalogue's items go in front.
constexpr const char* kSceneRest = R"(}]},
  {"name": "Registry", "components": [{"type": "InstanceManager",
    "playerProfiler": "PlayerProfiler", "currencyProfiler": "CurrencyProfiler",
    "datamanager": "Catalogue", "compulsoryactivation": "Tables", "storeManager": "Shop1",
    "characterController": "Catalogue"}]},
  {"name": "Tables", "components": [{"type": "CompulsoryActivation",
    "storeManager": ["Shop1", null, "Shop3"], "customerManager": [], "workerManager": [], "truck": []}]},
  {"name": "Shop1", "components": [{"type": "StoreManager"}],
   "children": [{"name": "Counter", "active": false, "components": [{"type": "Counter"}]}]},
  {"name": "Shop3", "components": [{"type": "StoreManager"}]},
  {"name": "Rack", "components": [{"type": "RackHolder", "rack": {"itemType": "Item2", "counterStorage": "Shop1/Counter",
    "salePointRankItem": null, "slotPoints": [{"slotTransform": "Shop1", "isSlotOccupied": true}]}}]}]})";

// Builds the scene text from three pieces. The first stops right after the "Items" key and
// kSceneRest begins by closing the catalogue's component and object, so items has to be one
// complete JSON array.
std::string Scene(const char* items) {
  return std::string(R"({"objects": [{"name": "Catalogue", "components": [{"type": "DataHandler", "Items": )") +
         items + kSceneRest;
}

// Loads inline scenes with the game's components and real assets, plus two small prefabs. Their
// different tags show which template a lookup returned.
class Catalogue : public CoreTest {
 protected:
  // Registry() fills registry_ inside the initializer list. That works because registry_ is
  // declared before library_ and so already exists at this point.
  Catalogue() : library_(SHOPSTACK_CONTENT_DIR, Registry()) {
    std::string error;
    // Added before a scene is loaded, so that catalogue entries can refer to the prefabs by name.
    bun_ = library_.AddPrefabFromText("CoreTestBun", R"({"name": "Bun", "tag": "Item"})", "inline bun", error);
    wrapper_ =
        library_.AddPrefabFromText("CoreTestWrapper", R"({"name": "Wrapper", "tag": "Garbage"})", "inline wrapper", error);
    EXPECT_NE(bun_, nullptr) << error;
    EXPECT_NE(wrapper_, nullptr) << error;
  }

  const engine::ComponentRegistry& Registry() {
    game::RegisterGameComponents(registry_);
    // The two test components go into the same registry as the game's, so scene text can name them
    // as it names any other type.
    registry_.Add<RackHolder>();
    registry_.Add<RecordHolder>();
    engine::RegisterEngineComponents(registry_);
    return registry_;
  }

  // A failed ASSERT leaves this helper but not the test that called it, so tests check the
  // components they look up before using them.
  void Load(const std::string& text) {
    engine::LoadedScene scene;
    std::string error;
    ASSERT_TRUE(library_.LoadSceneFromText(text, "inline scene", scene, error)) << error;
    world_.Adopt(std::move(scene.tree));
    // One frame, so that the Start methods have run by the time a test looks at the objects.
    world_.Step(1.0 / 60);
  }

  // Gives null both for a missing object and for an object without a T. Inactive objects are found
  // too: Shop1/Counter is switched off in the scene and the rack test still reads it.
  template <class T>
  T* Find(const char* path) {
    engine::GameObject* go = world_.FindAny(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  engine::ComponentRegistry registry_;
  engine::ContentLibrary library_;
  // Declared after the library and therefore destroyed before it, so spawned objects go before the
  // prefabs they came from.
  engine::World world_;
  // Templates handed out by the library. They are compared by address and not freed here.
  const engine::GameObject* bun_ = nullptr;
  const engine::GameObject* wrapper_ = nullptr;
};

TEST_F(Catalogue, LooksUpTemplatesSpritesAndBagMaterialsByKind) {
  // Opened before the load, because the faults in the list are reported while the scene comes up
  // and not by the later lookups.
  engine::LogCapture log;
  Load(Scene(kFaultyItems));
  DataHandler* catalogue = Find<DataHandler>("Catalogue");
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(DataHandler::Instance.get(), catalogue);

  // The first entry of a kind wins; later ones are named as faults, as is a non-kind.
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item), bun_);
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Garbage), wrapper_);
  // Fault positions count from zero: Items/2 is the third entry, the second one with kind Item.
  EXPECT_EQ(log.Count("Items/2: Item is listed twice; the first entry is kept"), 1u);
  // The list says "Total" and the message gives its numeric value, 21.
  EXPECT_EQ(log.Count("Items/3: 21 is not an item kind"), 1u);
  // Spawning shows that the pointer is a usable template, and the tag tells the bun from the
  // wrapper that the duplicate entry names.
  engine::GameObject* spawned = world_.Instantiate(*catalogue->GetObjectAgainstType(Helper::ItemType::Item));
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->tag(), "Item");

  const std::string* sprite = catalogue->ReturnItemSprite(Helper::ItemType::Item);
  const std::string* bag = catalogue->ReturnItemBagMaterial(Helper::ItemType::Item);
  // Both lookups answer with a pointer that may be null, so they are checked before being read.
  ASSERT_TRUE(sprite && bag);
  EXPECT_EQ(*sprite, "Circle");
  EXPECT_EQ(*bag, "Red");
  EXPECT_EQ(*catalogue->ReturnItemSprite(Helper::ItemType::Garbage), "Square");
  // Listed without a template: its sprite is there, its template is a fault of the lookup.
  EXPECT_EQ(*catalogue->ReturnItemSprite(Helper::ItemType::Item2), "Arrow");
  // Drops the load's faults so that the counts below cover the lookups alone.
  log.Clear();
  // Two ways to have no template: Item2 is listed with a null one and Item3 is not listed at all.
  // Both give null and the same fault, which names the kind.
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item2), nullptr);
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item3), nullptr);
  EXPECT_EQ(log.Count("the catalogue has no template for Item2"), 1u);
  EXPECT_EQ(log.Count("the catalogue has no template for Item3"), 1u);
  // An unlisted kind has no sprite and no bag material either, and the caller is told so by null.
  EXPECT_EQ(catalogue->ReturnItemSprite(Helper::ItemType::Item5), nullptr);
  EXPECT_EQ(catalogue->ReturnItemBagMaterial(Helper::ItemType::ItemPackage), nullptr);

  // A second catalogue does not take over.
  engine::GameObject* other = world_.CreateObject("OtherCatalogue");
  // The shared instance stays with the first catalogue even though a second component now exists.
  other->AddComponent<DataHandler>();
  EXPECT_EQ(DataHandler::Instance.get(), catalogue);
}

TEST_F(Catalogue, ALookupBeforeTheCataloguesStartFindsTheTemplate) {
  // Built by hand instead of through Load, because Load steps the world and Start would have run
  // before the first lookup.
  engine::GameObject* go = world_.CreateObject("Catalogue");
  auto* catalogue = go->AddComponent<DataHandler>();
  Helper::ItemData entry;
  entry.Type = Helper::ItemType::ItemPackage;
  // No loader resolves the name for an entry made in code, so the prefab pointer is set next to
  // it.
  entry.TypePrefsb.name = "CoreTestWrapper";
  entry.TypePrefsb.prefab = wrapper_;
  catalogue->Items.push_back(entry);
  // A machine starting first asks before the catalogue's Start has run.
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::ItemPackage), wrapper_);
  // Start runs in this step. The same lookup must still give the wrapper afterwards, so whatever
  // Start prepares may not lose or replace the entry.
  world_.Step(1.0 / 60);
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::ItemPackage), wrapper_);
}

TEST_F(Catalogue, TheRegistryHoldsTheManagersAndWorkingCopiesOfTheProfiles) {
  Load(Scene(kCleanItems));
  InstanceManager* registry = Find<InstanceManager>("Registry");
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(InstanceManager::instance.get(), registry);
  EXPECT_EQ(registry->datamanager.Get(), Find<DataHandler>("Catalogue"));
  EXPECT_EQ(registry->compulsoryactivation.Get(), Find<CompulsoryActivation>("Tables"));
  // The scene points this field at the catalogue's object, and it resolves to the DataHandler
  // there.
  EXPECT_EQ(registry->characterController.Get(), Find<DataHandler>("Catalogue"));
  EXPECT_EQ(registry->storeManager.id(), Find<StoreManager>("Shop1")->id());
  // The scene text does not mention playerStack, and a reference left out reads as null.
  EXPECT_TRUE(registry->playerStack.id().IsNull());

  // Run-time writes go to the registry's copy; the shared table stays as authored.
  std::string error;
  // Asks the library for the same asset the registry names, to have the shared table at hand for
  // comparison.
  engine::AssetRef<PlayerProfiler> table = library_.Asset<PlayerProfiler>("PlayerProfiler", error);
  ASSERT_TRUE(table) << error;
  // config() leads to the shared table itself, while the arrow operator used below reaches the
  // registry's own copy.
  EXPECT_EQ(registry->playerProfiler.config(), table.get());
  // Writes level 3 into the copy. The checks below must read 3 through the registry and still 0 in
  // the table.
  registry->playerProfiler->PlayerCapacity.CurrentLevelUpgrade = 3;
  // The same for currency: 900 cash in the registry's copy, while the library's asset stays at 0.
  registry->currencyProfiler->Find(Helper::CurrencyTypes::Cash)->CurrencyAmount = 900;
  EXPECT_EQ(registry->playerProfiler->PlayerCapacity.CurrentLevelUpgrade, 3);
  EXPECT_EQ(table->PlayerCapacity.CurrentLevelUpgrade, 0);
  EXPECT_EQ(library_.Asset<CurrencyProfiler>("CurrencyProfiler", error)->AmountOf(Helper::CurrencyTypes::Cash), 0);

  // A second registry does not take over, and has a copy of its own.
  engine::GameObject* go = world_.CreateObject("SecondRegistry");
  auto* second = go->AddComponent<InstanceManager>();
  // Set by hand because this registry does not come from a scene. Reading through it must give the
  // table's level 0, not the 3 written to the first registry's copy.
  second->playerProfiler.source = table;
  EXPECT_EQ(InstanceManager::instance.get(), registry);
  EXPECT_EQ(second->playerProfiler->PlayerCapacity.CurrentLevelUpgrade, 0);
}

TEST_F(Catalogue, PerShopTablesAnswerByIndexAndNameAMissingEntry) {
  Load(Scene(kCleanItems));
  CompulsoryActivation* tables = Find<CompulsoryActivation>("Tables");
  ASSERT_NE(tables, nullptr);
  // The null in the middle keeps its place, so Shop3 stays at index 2 and indexes go on matching
  // shops.
  ASSERT_EQ(tables->storeManager.size(), 3u);
  EXPECT_EQ(tables->storeManager[0].id(), Find<StoreManager>("Shop1")->id());
  EXPECT_TRUE(tables->storeManager[1].id().IsNull());

  // Read through the accessor shape with a table of a class this test can see.
  std::vector<engine::Ref<StoreManager>> shops = {Find<StoreManager>("Shop1"), nullptr,
                                                      Find<StoreManager>("Shop3")};
  // Opened just before the lookups, so that an empty log proves that reading the null entry was
  // silent.
  engine::LogCapture log;
  EXPECT_EQ(tables->Entry(shops, 0, "storeManager"), Find<StoreManager>("Shop1"));
  EXPECT_EQ(tables->Entry(shops, 1, "storeManager"), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "a shop without a registry is not a fault";
  // Past the end and below zero are both answered with null and a logged fault, unlike the null
  // entry at index 1, which is a valid answer.
  EXPECT_EQ(tables->Entry(shops, 5, "storeManager"), nullptr);
  EXPECT_EQ(tables->Entry(shops, -1, "storeManager"), nullptr);
  EXPECT_EQ(log.Count("CompulsoryActivation on Tables: storeManager has no entry 5 (it holds 3)"), 1u);
  EXPECT_EQ(log.Count("storeManager has no entry -1"), 1u);
  // The table still refers to Shop3 at index 2. After the step that reference must give null and
  // not a pointer to a dead object.
  world_.Destroy(world_.FindAny("Shop3"));
  world_.Step(1.0 / 60);
  EXPECT_EQ(tables->Entry(shops, 2, "storeManager"), nullptr) << "a destroyed manager reads as none";
}

TEST_F(Catalogue, RecordReferencesToOtherSubsystemsAreCheckedByType) {
  Load(Scene(kCleanItems));
  RackHolder* holder = Find<RackHolder>("Rack");
  ASSERT_NE(holder, nullptr);
  const Helper::ItemRack& rack = holder->rack;
  EXPECT_EQ(rack.itemType, Helper::ItemType::Item2);
  // The counter's object is inactive in the scene, and the reference resolves all the same.
  EXPECT_EQ(rack.counterStorage.Get(), Find<Counter>("Shop1/Counter"));
  // Written as null in the content, which is accepted as "no sale point" and does not fail the
  // load.
  EXPECT_TRUE(rack.salePointRankItem.id().IsNull());
  ASSERT_EQ(rack.slotPoints.size(), 1u);
  EXPECT_TRUE(rack.slotPoints[0].isSlotOccupied);
  // The content names an object where the field holds a transform, so the reader picks that
  // object's transform.
  EXPECT_EQ(rack.slotPoints[0].slotTransform.Get(), world_.FindAny("Shop1")->transform());

  // An object without a component of that type is refused, naming the type.
  engine::LoadedScene scene;
  // In this scene Shop1 is a bare object. The name can be found, so the refusal is about the
  // missing component and not about an unknown object.
  std::string error;
  EXPECT_FALSE(library_.LoadSceneFromText(
      R"({"objects": [{"name": "Shop1"},
          {"name": "Tables", "components": [{"type": "CompulsoryActivation", "storeManager": ["Shop1"]}]}]})",
      "bad tables", scene, error));
  // The path counts from zero: Tables is the second object, hence /objects/1, and the entry at
  // fault is the first in its list.
  EXPECT_NE(error.find("bad tables: /objects/1/components/0/storeManager/0"), std::string::npos) << error;
  EXPECT_NE(error.find("has no StoreManager"), std::string::npos) << error;
}

TEST_F(Catalogue, EveryRecordReadsItsFieldsByTheirContentNames) {
  // Neighbouring fields carry different values, such as 0.125 for garbage and 0.375 for packages,
  // so that two mixed-up names would show. References point at the holder itself and at children
  // listed further down, so they must resolve whatever the order in the text.
  Load(R"({"objects": [{"name": "Holder", "components": [{"type": "RecordHolder",
    "stack": {"parent": "Holder", "count": 2, "filled": true, "empty": true, "distanceX": 1, "distanceY": 2,
              "distanceZ": 3, "offsetY": 0.25, "offsetZ": 0.5, "offSetYForGarbage": 0.125,
              "offSetYForPackageItem": 0.375, "totalCoins": 7, "CostPerItem": 6, "CustomPlace": ["Holder"],
              "RackPlace": ["Holder/Spot0", "Holder/Spot1"]},
    "flow": {"Object": "Holder", "isMessageShow": true, "Description": "Pick up the buns", "isCameraFocus": true,
             "isCameraLocal": true, "isCameraGlobal": true, "OffsetAtX": 1.5, "OffsetAtZ": -2,
             "TimeDelayToStart": 0.5, "isSkip": true, "isArrow": true, "NumberOfStepToMoveForward": 2,
             "ObjectForFocus": "Holder/Spot0"},
    "way": {"Point": "Holder/Spot1", "timeToTravel": 3, "timeToRotate": 0.5},
    "rewards": {"skatesObjects": ["Holder/Spot0"], "wheelObjects": [], "moneyObjects": ["Holder/Spot1", "Holder/Spot0"]},
    "shoes": {"colorVariants": ["Red", "Blue"], "colorMesh": "Holder/Shoe"},
    "wheel": {"rewardedText": "+100 Cash", "rewardedImage": "Circle"},
    "currency": {"CurrencyTypes": "Coins", "CurrencyAmount": 12},
    "machine": {"MaxItemProduced": 6, "CurrentItemProcduced": 1, "CurrentUpgradeLevel": 0, "MaxUpgradeLevel": 1,
                "MachineUpgrades": [{"UpgradeValue": 6, "Price": 300}, {"UpgradeValue": 9, "Price": 0}]},
    "track": {"CurrentLevelUpgrade": 1, "MaxLevelUpgrade": 2,
              "UpgradeElement": [{"UpgradePrice": 0, "UpgradeValue": 2}, {"UpgradePrice": 10, "UpgradeValue": 3},
                                 {"UpgradePrice": 20, "UpgradeValue": 4}]}}],
    "children": [{"name": "Spot0"}, {"name": "Spot1"},
                 {"name": "Shoe", "components": [{"type": "MeshRenderer"}]},
                 {"name": "Label", "components": [{"type": "Text"}]}]}]})");
  RecordHolder* h = Find<RecordHolder>("Holder");
  ASSERT_NE(h, nullptr);
  engine::GameObject* holder = world_.FindAny("Holder");
  engine::GameObject* spot0 = world_.FindAny("Holder/Spot0");
  engine::GameObject* spot1 = world_.FindAny("Holder/Spot1");

  EXPECT_EQ(h->stack.parent.Get(), holder->transform());
  EXPECT_EQ(h->stack.count, 2);
  EXPECT_TRUE(h->stack.filled && h->stack.empty);
  EXPECT_EQ(h->stack.distanceZ, 3.0f);
  // The two offsets are read through OffsetFor, which also checks that each kind gets the offset
  // of its own field.
  EXPECT_EQ(h->stack.OffsetFor(Helper::ItemType::Garbage), 0.125f);
  EXPECT_EQ(h->stack.OffsetFor(Helper::ItemType::ItemPackage), 0.375f);
  EXPECT_EQ(h->stack.CostPerItem, 6.0f);
  ASSERT_EQ(h->stack.RackPlace.size(), 2u);
  EXPECT_EQ(h->stack.RackPlace[1].Get(), spot1->transform());
  // The text gives no items and the list starts empty, although count was read as 2: the two are
  // not tied together on loading.
  EXPECT_TRUE(h->stack.items.empty());

  EXPECT_EQ(h->flow.Object.Get(), holder);
  EXPECT_EQ(h->flow.Description, "Pick up the buns");
  EXPECT_EQ(h->flow.OffsetAtZ, -2.0f);
  EXPECT_EQ(h->flow.NumberOfStepToMoveForward, 2);
  EXPECT_EQ(h->flow.ObjectForFocus.Get(), spot0);
  EXPECT_TRUE(h->flow.isSkip && h->flow.isArrow && h->flow.isMessageShow && h->flow.isCameraFocus);

  EXPECT_EQ(h->way.Point.Get(), spot1);
  EXPECT_EQ(h->way.timeToRotate, 0.5f);
  ASSERT_EQ(h->rewards.moneyObjects.size(), 2u);
  // Lists keep the order of the text: moneyObjects names Spot1 first, so index 1 is Spot0.
  EXPECT_EQ(h->rewards.moneyObjects[1].Get(), spot0);
  EXPECT_TRUE(h->rewards.wheelObjects.empty());

  EXPECT_EQ(h->shoes.colorVariants, (std::vector<std::string>{"Red", "Blue"}));
  // Shows that a MeshRenderer was found on Holder/Shoe, without comparing which one.
  EXPECT_FALSE(h->shoes.colorMesh.id().IsNull());
  EXPECT_EQ(h->wheel.rewardedText, "+100 Cash");
  EXPECT_EQ(h->wheel.rewardedImage, "Circle");

  EXPECT_EQ(h->currency.CurrencyTypes, Helper::CurrencyTypes::Coins);
  EXPECT_EQ(h->currency.CurrencyAmount, 12);
  EXPECT_EQ(h->machine.CurrentItemProcduced, 1);
  EXPECT_EQ(h->machine.MachineUpgrades[0].Price, 300);
  // Raises the machine to level 1, which copies that level's value into the capacity in force:
  // MaxItemProduced goes from 6 to 9.
  h->machine.ApplyLevel(1);
  EXPECT_EQ(h->machine.MaxItemProduced, 9);
  // With level 1 current, the value in force is that of entry 1, which is 3.
  EXPECT_EQ(h->track.ValueInForce(), 3.0f);
  // The price shown belongs to the level after the current one: at level 1 that is entry 2, so
  // "20" and not the 10 of the level already reached.
  EXPECT_EQ(h->track.NextPriceText(), "20");

  // A misspelt field name is refused with the names the record has.
  engine::LoadedScene scene;
  // The record's field is offSetYForGarbage with a capital S, so one letter's case is enough to
  // have the scene refused instead of the value being dropped silently.
  std::string error;
  EXPECT_FALSE(library_.LoadSceneFromText(
      R"({"objects": [{"name": "H", "components": [{"type": "RecordHolder", "stack": {"offsetYForGarbage": 1}}]}]})",
      "misspelt", scene, error));
  EXPECT_NE(error.find("offsetYForGarbage"), std::string::npos) << error;
}

}  // namespace
}  // namespace core_test
