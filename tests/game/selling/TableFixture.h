#pragma once
// A restaurant corner around the player of the player tests: a shop registry (Shop3) with its
// TableManager and garbage pool, one table in front of the player (its trigger zone, table top,
// chairs and tip pile), a trash bin to the side, the catalogue naming the garbage heap and a
// stand-in customer spawner with its exit. Customers are plain CustomerMovement objects
// (kind Couple, so nothing redraws their order) carrying the goods they bought.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/economy/CashGenerator.h"
#include "game/player/StackManager.h"
#include "game/production/PackageItem.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"
#include "tests/game/player/PlayerFixture.h"

namespace table_test {

using player_test::kFrame;
using player_test::PlayerWorld;

const glm::vec3 kTableAt{0.0f, 0.0f, 6.0f};
const glm::vec3 kBinAt{6.0f, 0.0f, 0.0f};
const glm::vec3 kAway{-6.0f, 0.0f, -6.0f};
const glm::vec3 kExitAt{0.0f, 0.0f, -12.0f};
constexpr float kAsideYaw = 40.0f;  // chair i turns aside to kAsideYaw * (i + 1)
constexpr float kSeatYaw = 180.0f;

struct TableSetup {
  int chairs = 2;
  int pool = 12;
  const char* binName = "TrashBin";
};

struct TableWorld {
  PlayerWorld w;
  engine::ObjectTree templates;
  StoreManager* store = nullptr;
  CustomerManager* spawner = nullptr;
  TableManager* tables = nullptr;
  Table* table = nullptr;
  Trash* bin = nullptr;
  CashGenerator* tips = nullptr;
  CompulsoryActivation* activation = nullptr;
  engine::GameObject* top = nullptr;
  std::vector<engine::GameObject*> seats;

  explicit TableWorld(const TableSetup& setup = {}) {
    engine::GameObject* unit = templates.Create("GarbageUnit");
    unit->AddComponent<PickupItems>()->ItemType = Helper::ItemType::Garbage;
    engine::GameObject* heap = templates.Create("GarbageHeap");
    auto* parts = heap->AddComponent<PackageItem>();
    for (int i = 0; i < 2; ++i) parts->items.push_back(templates.Create("Part" + std::to_string(i), heap));
    engine::GameObject* note = templates.Create("Note");

    auto* catalogue = w.world.CreateObject("Catalogue")->AddComponent<DataHandler>();
    Helper::ItemData entry;
    entry.Type = Helper::ItemType::Garbage;
    entry.TypePrefsb = engine::PrefabRef{"GarbageHeap", heap};
    catalogue->Items.push_back(entry);

    engine::GameObject* shop = w.world.CreateObject("Shop3");
    store = shop->AddComponent<StoreManager>();
    store->shopnumber = Helper::Shop::Shop3;
    store->itemRacks.emplace_back();  // the rack the customers bought at; nobody serves there now
    store->itemRacks.back().slotPoints.emplace_back();
    engine::GameObject* exit = w.world.CreateObject("Exit");
    exit->transform()->SetPosition(kExitAt);
    engine::GameObject* customers = w.world.CreateObject("Customers");
    customers->SetActive(false);  // a stand-in: it spawns nobody
    spawner = customers->AddComponent<CustomerManager>();
    spawner->SpawnPoint = exit->transform();
    spawner->managernumber = 2;
    store->customerManager = spawner;

    engine::GameObject* tableObject = w.world.CreateObject("Table1");
    tableObject->SetActive(false);  // fields first, then wake, as the loader does
    tableObject->transform()->SetPosition(kTableAt);
    auto* zone = tableObject->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    zone->size = {3.0f, 1.0f, 3.0f};
    table = tableObject->AddComponent<Table>();
    table->TableID = 1;
    top = w.world.CreateObject("Top", tableObject->transform());
    top->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    Helper::StackData surface = player_test::MakePile(0.2f);
    surface.parent = top->transform();
    table->TableItemsStack.push_back(surface);
    for (int i = 0; i < setup.chairs; ++i) {
      engine::GameObject* seat = w.world.CreateObject("Chair" + std::to_string(i), tableObject->transform());
      seat->transform()->SetLocalPosition({-1.0f + 2.0f * static_cast<float>(i), 0.0f, -1.0f});
      seat->transform()->SetEulerAngles({0.0f, kSeatYaw, 0.0f});
      Helper::Chairs chair;
      chair.Chair = seat;
      chair.DefaultAtY = kSeatYaw;
      chair.RotationAtY = kAsideYaw * static_cast<float>(i + 1);
      table->Chairs.push_back(chair);
      seats.push_back(seat);
    }
    engine::GameObject* pile = w.world.CreateObject("TipPile");
    pile->transform()->SetPosition(kTableAt + glm::vec3(2.5f, 0.0f, 0.0f));
    tips = pile->AddComponent<CashGenerator>();
    tips->objectToPool = engine::PrefabRef{"Note", note};
    tips->amountToPool = tips->maxStackNum = tips->TotalperformaceCashNumber = 40;
    tips->numRows = 4;
    tips->numColumns = 5;
    tips->cashParent = w.world.CreateObject("TipOrigin", pile->transform());
    table->TipCounter = pile;

    engine::GameObject* managerObject = w.world.CreateObject("Tables");
    tables = managerObject->AddComponent<TableManager>();
    tables->storeManager = store;
    tables->Tables.push_back(table);
    tables->GarbageTemplate = engine::PrefabRef{"GarbageUnit", unit};
    tables->MaxGarbage = setup.pool;
    tables->GarbageData.push_back(player_test::MakePile(0.0f));
    store->Tables = tables;

    engine::GameObject* binObject = w.world.CreateObject(setup.binName);
    binObject->SetActive(false);
    binObject->transform()->SetPosition(kBinAt);
    auto* binZone = binObject->AddComponent<engine::Collider>();
    binZone->isTrigger = true;
    binZone->size = {2.0f, 1.0f, 2.0f};
    bin = binObject->AddComponent<Trash>();
    bin->storeManager = store;
    engine::GameObject* mouth = w.world.CreateObject("DestroyPoint", binObject->transform());
    mouth->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    bin->DestroyPoint = mouth->transform();
    store->TrashBox = bin;

    engine::GameObject* managers = w.world.CreateObject("Managers");
    activation = managers->AddComponent<CompulsoryActivation>();
    activation->storeManager.resize(Helper::kShopCount);
    activation->storeManager[static_cast<size_t>(Helper::Shop::Shop3)] = store;
    activation->customerManager.resize(Helper::kShopCount);
    activation->customerManager[static_cast<size_t>(Helper::Shop::Shop3)] = spawner;
    auto* registry = managers->AddComponent<InstanceManager>();
    registry->compulsoryactivation = activation;
    registry->playerStack = w.stack;
    registry->playerMovement = w.movement;

    tableObject->SetActive(true);
    binObject->SetActive(true);
    w.Step();  // everything starts: the pool is spawned
  }

  // A customer who bought `order` goods of `kind` and carries them (hidden, as a sale point
  // leaves them), standing at `at`.
  CustomerMovement* Customer(const std::string& name, int order, const glm::vec3& at = kAway) {
    engine::GameObject* body = w.world.CreateObject(name);
    body->transform()->SetPosition(at);
    auto* c = body->AddComponent<CustomerMovement>();
    c->CustomerType = Helper::CustomerType::Couple;
    c->customerManager = spawner;
    c->storeManager = store;
    engine::GameObject* hands = w.world.CreateObject("Items", body->transform());
    c->Items = hands->transform();
    Helper::StackData carried = player_test::MakePile(0.2f);
    carried.parent = hands->transform();
    for (int i = 0; i < order; ++i) {
      engine::GameObject* good =
          w.MakeItem(Helper::ItemType::Item, name + "Good" + std::to_string(i), at, hands->transform());
      good->SetActive(false);
      carried.items.push_back(good);
      carried.count += 1;
    }
    c->Data.push_back(carried);
    c->OrderAmount = c->TempOrderAmount = c->initialOrderAmount = order;
    c->timerStart = false;
    engine::GameObject* happy = w.world.CreateObject("HappyEmoji", body->transform());
    happy->SetActive(false);
    c->HappyEmoji = happy;
    return c;
  }

  // What seating does for a customer whose seat search found `seat`: it is in the table line,
  // gets the seat and, once there, sits down.
  void Seat(CustomerMovement& c) {
    spawner->CustomerQueue.push_back(&c);
    engine::Transform* seat = tables->ReturnTableDestination();
    spawner->CustomerQueue.pop_front();
    ASSERT_NE(seat, nullptr);
    c.Goal = seat;
    c.transform()->SetPosition(seat->position());
    table->SeatReached(c);
  }

  // The table as its customers leave it: `units` of garbage, its heap on it, asking for a
  // cleaner.
  void MakeDirty(int units) {
    for (Helper::Chairs& chair : table->Chairs) chair.isEmpty = false;
    table->isEmpty = false;
    table->MaximumGarbage = units;
    table->RotateChairs();
    w.StepSeconds(1.1);
  }

  void EnterTable() { w.player->transform()->SetPosition(kTableAt); }
  void EnterBin() { w.player->transform()->SetPosition(kBinAt); }
  void WalkAway() { w.player->transform()->SetPosition(kAway); }

  // Gives the player `kinds` bottom first, from a station beside it.
  void Load(const std::vector<Helper::ItemType>& kinds) {
    std::vector<Helper::ItemType> stacked(kinds.rbegin(), kinds.rend());
    player_test::Station station(w, stacked);
    for (size_t i = 0; i < kinds.size(); ++i)
      w.InFrame([&] {
        StackManager::Instance()->SaleStackToPlayer(w.player, station.stacks, Helper::WorldSpace::Global, 0.5f);
      });
  }

  std::vector<engine::Ref<engine::GameObject>>& pool() { return tables->GarbageData[0].items; }
  int payments() const { return tips->totalCash / CashGenerator::kPaymentValue; }
  double now() const { return w.world.time().time; }
  // The chair's world yaw in degrees, in [0, 360), read from where it faces.
  float Yaw(size_t chair) const {
    const glm::vec3 f = seats[chair]->transform()->forward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    return yaw < -0.01f ? yaw + 360.0f : yaw;
  }
};

}  // namespace table_test
