#pragma once
// A shop corner around the player of the player tests: the scene-wide registry with one
// shop registry whose rack 0 is a counter ("Counter1") with its trigger zone a few units in
// front of the player, its placement point and places, its full marker and guide, a stand-in
// customer spawner object (hidden until woken) and the item catalogue.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/player/StackManager.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace selling_test {

using player_test::kFrame;
using player_test::PlayerWorld;

constexpr float kPlaceStep = 0.3f;
const glm::vec3 kCounterAt{0.0f, 0.0f, 6.0f};

struct CounterSetup {
  Helper::ItemType accept = Helper::ItemType::Item;
  int maxItem = 4;
  int places = -1;  // RackPlace count; -1: maxItem
  int savedCount = 0;
  int tutorialStep = 0;
  Helper::Shop shop = Helper::Shop::Shop1;
  // Gives the goods' template parts of its own (in `tree`, the template's).
  std::function<void(engine::ObjectTree& tree, engine::GameObject& itemTemplate)> dressTemplate = nullptr;
};

struct CounterWorld {
  PlayerWorld w;
  engine::ObjectTree templates;  // the catalogue's item template lives here
  StoreManager* store = nullptr;
  Counter* counter = nullptr;
  engine::GameObject* counterObject = nullptr;
  engine::GameObject* placement = nullptr;
  engine::GameObject* full = nullptr;
  engine::GameObject* guide = nullptr;
  engine::GameObject* spawner = nullptr;
  std::vector<engine::GameObject*> places;

  explicit CounterWorld(const CounterSetup& setup = {}) {
    engine::GameObject* templ = templates.Create("ItemTemplate");
    templ->AddComponent<PickupItems>()->ItemType = setup.accept;
    if (setup.dressTemplate) setup.dressTemplate(templates, *templ);
    auto* catalogue = w.world.CreateObject("DataHandler")->AddComponent<DataHandler>();
    Helper::ItemData entry;
    entry.Type = setup.accept;
    entry.TypePrefsb = engine::PrefabRef{"ItemTemplate", templ};
    catalogue->Items.push_back(entry);

    if (setup.savedCount != 0) w.prefs.SetInt("CounterDataCounter1", setup.savedCount);
    w.prefs.SetInt("currentStepNumber", setup.tutorialStep);
    w.prefs.SetInt(std::string(Helper::NameOf(setup.shop)), 1);  // rack 0 unlocked

    spawner = w.world.CreateObject("CustomerManager");
    spawner->SetActive(false);  // the counter shows it
    auto* standIn = spawner->AddComponent<CustomerManager>();

    engine::GameObject* shop = w.world.CreateObject("Shop");
    store = shop->AddComponent<StoreManager>();
    store->shopnumber = setup.shop;

    counterObject = w.world.CreateObject("Counter1");
    counterObject->SetActive(false);  // fields first, then wake, as the loader does
    counterObject->transform()->SetPosition(kCounterAt);
    auto* zone = counterObject->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    zone->size = {2.0f, 1.0f, 2.0f};
    counter = counterObject->AddComponent<Counter>();
    counter->ShopNumber = setup.shop;
    counter->AcceptType = setup.accept;
    counter->MaxItem = setup.maxItem;
    placement = w.world.CreateObject("GeneratePosition", counterObject->transform());
    counter->GeneratePosition = placement->transform();
    Helper::StackData shelf = player_test::MakePile();
    const int placeCount = setup.places < 0 ? setup.maxItem : setup.places;
    for (int i = 0; i < placeCount; ++i) {
      engine::GameObject* place = w.world.CreateObject("Place" + std::to_string(i), placement->transform());
      place->transform()->SetLocalPosition({0.0f, kPlaceStep * static_cast<float>(i), 0.0f});
      shelf.RackPlace.push_back(place->transform());
      places.push_back(place);
    }
    counter->stackData.push_back(shelf);
    full = w.world.CreateObject("Full", counterObject->transform());
    full->SetActive(false);
    counter->MaxObject = full;
    guide = w.world.CreateObject("Guide");
    counter->Guide = guide;

    Helper::ItemRack rack;
    rack.itemType = setup.accept;
    rack.counterStorage = counter;
    store->itemRacks.push_back(rack);

    engine::GameObject* managers = w.world.CreateObject("Managers");
    auto* activation = managers->AddComponent<CompulsoryActivation>();
    activation->storeManager.resize(Helper::kShopCount);
    activation->storeManager[static_cast<size_t>(setup.shop)] = store;
    activation->customerManager.resize(Helper::kShopCount);
    activation->customerManager[static_cast<size_t>(setup.shop)] = standIn;
    auto* registry = managers->AddComponent<InstanceManager>();
    registry->compulsoryactivation = activation;

    counterObject->SetActive(true);
    w.Step();  // everything starts
  }

  Helper::StackData& shelf() { return counter->stackData[0]; }
  int rackPriority() const { return store->itemRacks[0].priority; }

  // Loads the player with `kinds`, bottom first (the last is the top), from a station.
  void Load(const std::vector<Helper::ItemType>& kinds) {
    std::vector<Helper::ItemType> stacked(kinds.rbegin(), kinds.rend());
    player_test::Station station(w, stacked);
    for (size_t i = 0; i < kinds.size(); ++i)
      w.InFrame([&] {
        StackManager::Instance()->SaleStackToPlayer(w.player, station.stacks, Helper::WorldSpace::Global, 0.5f);
      });
  }
  void EnterZone() { w.player->transform()->SetPosition(kCounterAt); }
  void LeaveZone() { w.player->transform()->SetPosition({0.0f, 0.0f, 0.0f}); }
};

}  // namespace selling_test
