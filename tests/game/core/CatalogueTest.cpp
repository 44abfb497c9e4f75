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
#include "tests/game/core/CoreFixture.h"

namespace core_test {
namespace {

// Stands in for the shop registry of another subsystem: references check the type name.
class FakeStoreManager : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "StoreManager";
  const char* TypeName() const override { return kTypeName; }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<FakeStoreManager>(*this); }
};

// A record holder for the rack references (sale point, counter) checked by name.
class RackHolder : public engine::Behaviour {
  ENGINE_COMPONENT(RackHolder)
 public:
  Helper::ItemRack rack;
  void Reflect(engine::Reflector& r) override { r.Field("rack", rack); }
};

class FakeCounter : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "Counter";
  const char* TypeName() const override { return kTypeName; }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<FakeCounter>(*this); }
};

// The catalogue as the lookup test wants it: a kind listed twice, a non-kind, an entry
// without a template.
constexpr const char* kFaultyItems = R"([
    {"Type": "Item", "TypePrefsb": "CoreTestBun", "ItemSprite": "Circle", "itemBagMaterial": "Red"},
    {"Type": "Garbage", "TypePrefsb": "CoreTestWrapper", "ItemSprite": "Square", "itemBagMaterial": "Grey"},
    {"Type": "Item", "TypePrefsb": "CoreTestWrapper", "ItemSprite": "Ring", "itemBagMaterial": "Blue"},
    {"Type": "Total", "TypePrefsb": "CoreTestWrapper"},
    {"Type": 4, "TypePrefsb": null, "ItemSprite": "Arrow"}])";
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
   "children": [{"name": "Counter", "components": [{"type": "Counter"}]}]},
  {"name": "Shop3", "components": [{"type": "StoreManager"}]},
  {"name": "Rack", "components": [{"type": "RackHolder", "rack": {"itemType": "Item2", "counterStorage": "Shop1/Counter",
    "salePointRankItem": null, "slotPoints": [{"slotTransform": "Shop1", "isSlotOccupied": true}]}}]}]})";

std::string Scene(const char* items) {
  return std::string(R"({"objects": [{"name": "Catalogue", "components": [{"type": "DataHandler", "Items": )") +
         items + kSceneRest;
}

class Catalogue : public CoreTest {
 protected:
  Catalogue() : library_(SHOPSTACK_CONTENT_DIR, Registry()) {
    std::string error;
    bun_ = library_.AddPrefabFromText("CoreTestBun", R"({"name": "Bun", "tag": "Item"})", "inline bun", error);
    wrapper_ =
        library_.AddPrefabFromText("CoreTestWrapper", R"({"name": "Wrapper", "tag": "Garbage"})", "inline wrapper", error);
    EXPECT_NE(bun_, nullptr) << error;
    EXPECT_NE(wrapper_, nullptr) << error;
  }

  const engine::ComponentRegistry& Registry() {
    game::RegisterGameComponents(registry_);
    registry_.Add<FakeStoreManager>();
    registry_.Add<FakeCounter>();
    registry_.Add<RackHolder>();
    return registry_;
  }

  void Load(const std::string& text) {
    engine::LoadedScene scene;
    std::string error;
    ASSERT_TRUE(library_.LoadSceneFromText(text, "inline scene", scene, error)) << error;
    world_.Adopt(std::move(scene.tree));
    world_.Step(1.0 / 60);
  }

  template <class T>
  T* Find(const char* path) {
    engine::GameObject* go = world_.FindAny(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  engine::ComponentRegistry registry_;
  engine::ContentLibrary library_;
  engine::World world_;
  const engine::GameObject* bun_ = nullptr;
  const engine::GameObject* wrapper_ = nullptr;
};

TEST_F(Catalogue, LooksUpTemplatesSpritesAndBagMaterialsByKind) {
  engine::LogCapture log;
  Load(Scene(kFaultyItems));
  DataHandler* catalogue = Find<DataHandler>("Catalogue");
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(DataHandler::Instance.get(), catalogue);

  // The first entry of a kind wins; later ones are named as faults, as is a non-kind.
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item), bun_);
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Garbage), wrapper_);
  EXPECT_EQ(log.Count("Items/2: Item is listed twice; the first entry is kept"), 1u);
  EXPECT_EQ(log.Count("Items/3: 21 is not an item kind"), 1u);
  engine::GameObject* spawned = world_.Instantiate(*catalogue->GetObjectAgainstType(Helper::ItemType::Item));
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->tag(), "Item");

  const std::string* sprite = catalogue->ReturnItemSprite(Helper::ItemType::Item);
  const std::string* bag = catalogue->ReturnItemBagMaterial(Helper::ItemType::Item);
  ASSERT_TRUE(sprite && bag);
  EXPECT_EQ(*sprite, "Circle");
  EXPECT_EQ(*bag, "Red");
  EXPECT_EQ(*catalogue->ReturnItemSprite(Helper::ItemType::Garbage), "Square");
  // Listed without a template: its sprite is there, its template is a fault of the lookup.
  EXPECT_EQ(*catalogue->ReturnItemSprite(Helper::ItemType::Item2), "Arrow");
  log.Clear();
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item2), nullptr);
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::Item3), nullptr);
  EXPECT_EQ(log.Count("the catalogue has no template for Item2"), 1u);
  EXPECT_EQ(log.Count("the catalogue has no template for Item3"), 1u);
  EXPECT_EQ(catalogue->ReturnItemSprite(Helper::ItemType::Item5), nullptr);
  EXPECT_EQ(catalogue->ReturnItemBagMaterial(Helper::ItemType::ItemPackage), nullptr);

  // A second catalogue does not take over.
  engine::GameObject* other = world_.CreateObject("OtherCatalogue");
  other->AddComponent<DataHandler>();
  EXPECT_EQ(DataHandler::Instance.get(), catalogue);
}

TEST_F(Catalogue, ALookupBeforeTheCataloguesStartFindsTheTemplate) {
  engine::GameObject* go = world_.CreateObject("Catalogue");
  auto* catalogue = go->AddComponent<DataHandler>();
  Helper::ItemData entry;
  entry.Type = Helper::ItemType::ItemPackage;
  entry.TypePrefsb.name = "CoreTestWrapper";
  entry.TypePrefsb.prefab = wrapper_;
  catalogue->Items.push_back(entry);
  // A machine starting first asks before the catalogue's Start has run.
  EXPECT_EQ(catalogue->GetObjectAgainstType(Helper::ItemType::ItemPackage), wrapper_);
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
  EXPECT_EQ(registry->characterController.Get(), Find<DataHandler>("Catalogue"));
  EXPECT_EQ(registry->storeManager.id(), Find<FakeStoreManager>("Shop1")->id());
  EXPECT_TRUE(registry->playerStack.id().IsNull());

  // Run-time writes go to the registry's copy; the shared table stays as authored.
  std::string error;
  engine::AssetRef<PlayerProfiler> table = library_.Asset<PlayerProfiler>("PlayerProfiler", error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(registry->playerProfiler.config(), table.get());
  registry->playerProfiler->PlayerCapacity.CurrentLevelUpgrade = 3;
  registry->currencyProfiler->Find(Helper::CurrencyTypes::Cash)->CurrencyAmount = 900;
  EXPECT_EQ(registry->playerProfiler->PlayerCapacity.CurrentLevelUpgrade, 3);
  EXPECT_EQ(table->PlayerCapacity.CurrentLevelUpgrade, 0);
  EXPECT_EQ(library_.Asset<CurrencyProfiler>("CurrencyProfiler", error)->AmountOf(Helper::CurrencyTypes::Cash), 0);

  // A second registry does not take over, and has a copy of its own.
  engine::GameObject* go = world_.CreateObject("SecondRegistry");
  auto* second = go->AddComponent<InstanceManager>();
  second->playerProfiler.source = table;
  EXPECT_EQ(InstanceManager::instance.get(), registry);
  EXPECT_EQ(second->playerProfiler->PlayerCapacity.CurrentLevelUpgrade, 0);
}

TEST_F(Catalogue, PerShopTablesAnswerByIndexAndNameAMissingEntry) {
  Load(Scene(kCleanItems));
  CompulsoryActivation* tables = Find<CompulsoryActivation>("Tables");
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->storeManager.size(), 3u);
  EXPECT_EQ(tables->storeManager[0].id(), Find<FakeStoreManager>("Shop1")->id());
  EXPECT_TRUE(tables->storeManager[1].id().IsNull());

  // Read through the accessor shape with a table of a class this test can see.
  std::vector<engine::Ref<FakeStoreManager>> shops = {Find<FakeStoreManager>("Shop1"), nullptr,
                                                      Find<FakeStoreManager>("Shop3")};
  engine::LogCapture log;
  EXPECT_EQ(tables->Entry(shops, 0, "storeManager"), Find<FakeStoreManager>("Shop1"));
  EXPECT_EQ(tables->Entry(shops, 1, "storeManager"), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "a shop without a registry is not a fault";
  EXPECT_EQ(tables->Entry(shops, 5, "storeManager"), nullptr);
  EXPECT_EQ(tables->Entry(shops, -1, "storeManager"), nullptr);
  EXPECT_EQ(log.Count("CompulsoryActivation on Tables: storeManager has no entry 5 (it holds 3)"), 1u);
  EXPECT_EQ(log.Count("storeManager has no entry -1"), 1u);
  world_.Destroy(world_.FindAny("Shop3"));
  world_.Step(1.0 / 60);
  EXPECT_EQ(tables->Entry(shops, 2, "storeManager"), nullptr) << "a destroyed manager reads as none";
}

TEST_F(Catalogue, RecordReferencesToOtherSubsystemsAreCheckedByTypeName) {
  Load(Scene(kCleanItems));
  RackHolder* holder = Find<RackHolder>("Rack");
  ASSERT_NE(holder, nullptr);
  const Helper::ItemRack& rack = holder->rack;
  EXPECT_EQ(rack.itemType, Helper::ItemType::Item2);
  EXPECT_EQ(rack.counterStorage.id(), Find<FakeCounter>("Shop1/Counter")->id());
  EXPECT_TRUE(rack.salePointRankItem.id().IsNull());
  ASSERT_EQ(rack.slotPoints.size(), 1u);
  EXPECT_TRUE(rack.slotPoints[0].isSlotOccupied);
  EXPECT_EQ(rack.slotPoints[0].slotTransform.Get(), world_.FindAny("Shop1")->transform());

  // An object without a component of that name is refused, naming the type.
  engine::LoadedScene scene;
  std::string error;
  EXPECT_FALSE(library_.LoadSceneFromText(
      R"({"objects": [{"name": "Shop1"},
          {"name": "Tables", "components": [{"type": "CompulsoryActivation", "storeManager": ["Shop1"]}]}]})",
      "bad tables", scene, error));
  EXPECT_NE(error.find("bad tables: /objects/1/components/0/storeManager/0"), std::string::npos) << error;
  EXPECT_NE(error.find("has no StoreManager"), std::string::npos) << error;
}

}  // namespace
}  // namespace core_test
