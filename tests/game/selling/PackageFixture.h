#pragma once
// A packaging station around the player of the player tests: the ingredients counter
// ("Ingredients", taking Item, a few units in front of the player, its guide), the packaging
// table with its packer's animator and box spawn point, the pickup pile to its side, and the
// catalogue with the goods' template and the box template (four hidden slots, an animator).
// The table is created before the counter, so it starts first, as it may in a scene.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/player/StackManager.h"
#include "game/production/PackageItem.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/selling/PackageTable.h"
#include "game/selling/StoreManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace package_test {

using player_test::kFrame;

inline const glm::vec3 kIngredientsAt{0.0f, 0.0f, 6.0f};
inline const glm::vec3 kPileAt{6.0f, 0.0f, 6.0f};
constexpr float kBoxStep = 0.35f;  // the pile's step per box

struct StationSetup {
  int savedGoods = 0;  // goods on the ingredients counter when it starts
  int maxItem = 8;
  int boxSlots = PackageItem::kSlots;  // slots the box template has set
};

struct PackageStation {
  player_test::PlayerWorld w;
  engine::ObjectTree templates;
  engine::GameObject* goodTemplate = nullptr;
  engine::GameObject* boxTemplate = nullptr;
  Counter* ingredients = nullptr;
  engine::GameObject* guide = nullptr;
  PackageTable* table = nullptr;
  engine::Animator* packer = nullptr;
  engine::GameObject* spawn = nullptr;
  PackagePickup* pickup = nullptr;
  engine::GameObject* pileHolder = nullptr;
  StoreManager* store = nullptr;

  explicit PackageStation(const StationSetup& setup = {}) {
    goodTemplate = templates.Create("Good");
    goodTemplate->AddComponent<PickupItems>()->ItemType = Helper::ItemType::Item;
    boxTemplate = templates.Create("Box");
    boxTemplate->AddComponent<PickupItems>()->ItemType = Helper::ItemType::ItemPackage;
    boxTemplate->AddComponent<engine::Animator>();
    auto* box = boxTemplate->AddComponent<PackageItem>();
    for (int i = 0; i < PackageItem::kSlots; ++i) {
      engine::GameObject* slot = templates.Create("Slot" + std::to_string(i), boxTemplate);
      slot->transform()->SetLocalPosition({0.3f * static_cast<float>(i % 2), 0.2f, 0.3f * static_cast<float>(i / 2)});
      slot->SetActive(false);
      box->items.push_back(i < setup.boxSlots ? slot : nullptr);
    }
    auto* catalogue = w.world.CreateObject("DataHandler")->AddComponent<DataHandler>();
    for (auto [kind, templ] :
         {std::pair{Helper::ItemType::Item, goodTemplate}, std::pair{Helper::ItemType::ItemPackage, boxTemplate}}) {
      Helper::ItemData entry;
      entry.Type = kind;
      entry.TypePrefsb = engine::PrefabRef{templ->name(), templ};
      catalogue->Items.push_back(entry);
    }
    if (setup.savedGoods) w.prefs.SetInt("CounterDataIngredients", setup.savedGoods);
    w.prefs.SetInt("currentStepNumber", 20);

    engine::GameObject* shop = w.world.CreateObject("Shop2");
    store = shop->AddComponent<StoreManager>();
    store->shopnumber = Helper::Shop::Shop2;

    // The table first: it starts before the counter has put its saved goods back.
    engine::GameObject* tableObject = w.world.CreateObject("PackageTable");
    tableObject->SetActive(false);
    tableObject->transform()->SetPosition({3.0f, 0.0f, 8.0f});
    table = tableObject->AddComponent<PackageTable>();
    spawn = w.world.CreateObject("BoxSpawn", tableObject->transform());
    spawn->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    table->BoxGeneratePosition = spawn->transform();
    table->BoxPlaced = w.world.CreateObject("BoxPlaced", tableObject->transform())->transform();
    engine::GameObject* figure = w.world.CreateObject("Packer", tableObject->transform());
    packer = figure->AddComponent<engine::Animator>();
    table->PackageWorkerAnimator = packer;

    engine::GameObject* counterObject = w.world.CreateObject("Ingredients");
    counterObject->SetActive(false);
    counterObject->transform()->SetPosition(kIngredientsAt);
    auto* zone = counterObject->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    zone->size = {2.0f, 1.0f, 2.0f};
    ingredients = counterObject->AddComponent<Counter>();
    ingredients->CounterID = 10;
    ingredients->ShopNumber = Helper::Shop::Shop2;
    ingredients->AcceptType = Helper::ItemType::Item;
    ingredients->MaxItem = setup.maxItem;
    engine::GameObject* placement = w.world.CreateObject("GeneratePosition", counterObject->transform());
    ingredients->GeneratePosition = placement->transform();
    Helper::StackData shelf = player_test::MakePile();
    for (int i = 0; i < setup.maxItem; ++i) {
      engine::GameObject* place = w.world.CreateObject("Place" + std::to_string(i), placement->transform());
      place->transform()->SetLocalPosition({0.0f, 0.3f * static_cast<float>(i), 0.0f});
      shelf.RackPlace.push_back(place->transform());
    }
    ingredients->stackData.push_back(shelf);
    guide = w.world.CreateObject("Guide");
    ingredients->Guide = guide;
    store->PackageCounter = ingredients;

    engine::GameObject* pileObject = w.world.CreateObject("PackagePickup");
    pileObject->transform()->SetPosition(kPileAt);
    auto* pileZone = pileObject->AddComponent<engine::Collider>();
    pileZone->isTrigger = true;
    pileZone->size = {2.0f, 1.0f, 2.0f};
    pickup = pileObject->AddComponent<PackagePickup>();
    pileHolder = w.world.CreateObject("Pile", pileObject->transform());
    Helper::StackData pile = player_test::MakePile();
    pile.offSetYForPackageItem = kBoxStep;
    pile.parent = pileHolder->transform();
    pickup->stackData.push_back(pile);
    store->PackageBox = pickup;

    table->IngredientsStack = ingredients;
    table->PickupStack = pickup;

    engine::GameObject* managers = w.world.CreateObject("Managers");
    auto* activation = managers->AddComponent<CompulsoryActivation>();
    activation->storeManager.resize(Helper::kShopCount);
    activation->storeManager[static_cast<size_t>(Helper::Shop::Shop2)] = store;
    auto* registry = managers->AddComponent<InstanceManager>();
    registry->compulsoryactivation = activation;

    tableObject->SetActive(true);
    counterObject->SetActive(true);
    w.Step();  // everything starts
  }

  int OnCounter() const { return ingredients->ItemCount(); }
  int OnPile() const { return pickup->BoxCount(); }
  engine::GameObject* box() const { return table->Box.Get(); }
  PackageItem* boxSlots() const { return box() ? box()->GetComponent<PackageItem>() : nullptr; }
  // Slots of the open box whose content shows.
  int SlotsShown() const {
    const PackageItem* slots = boxSlots();
    int shown = 0;
    if (slots)
      for (const engine::Ref<engine::GameObject>& s : slots->items)
        if (s.Get() && s->activeSelf()) ++shown;
    return shown;
  }

  // Loads the player with `kinds`, bottom first (the last is the top), from a station.
  void Carry(const std::vector<Helper::ItemType>& kinds) {
    std::vector<Helper::ItemType> stacked(kinds.rbegin(), kinds.rend());
    player_test::Station station(w, stacked);
    for (size_t i = 0; i < kinds.size(); ++i)
      w.InFrame([&] {
        StackManager::Instance()->SaleStackToPlayer(w.player, station.stacks, Helper::WorldSpace::Global, 0.5f);
      });
  }
  void MovePlayer(const glm::vec3& at) {
    w.player->transform()->SetPosition(at);
    w.StepFixed(1);
  }
  // The player walks onto the ingredients counter carrying `count` goods and stays until they
  // are down (the drop ends by itself and wakes the table), then walks off.
  void DropGoods(int count) {
    Carry(std::vector<Helper::ItemType>(static_cast<size_t>(count), Helper::ItemType::Item));
    MovePlayer(kIngredientsAt);
    for (int i = 0; i < 600 && w.stack->stackCount > 0; ++i) w.Step();
    w.Step(4);  // the drop's last wait and its end
    MovePlayer({-6.0f, 0.0f, 0.0f});
  }

  // Steps frame by frame until `done` holds or `seconds` pass; the time it held, or -1.
  template <class Done>
  double StepUntil(Done done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return w.world.time().time;
      w.Step();
    }
    return done() ? w.world.time().time : -1.0;
  }
};

}  // namespace package_test
