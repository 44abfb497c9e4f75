/*
 * Builds a small playable shop inside the player's test world, so a test can add machines and a
 * truck and then step time. The constructor wires the catalogue, the registry and the counter; the
 * two Add methods extend that world and keep plain pointers to what they made. They may be called
 * in either order, because each links the machines and the truck already present. A test sets
 * further fields on the returned pointers before its next step, as components start on a frame and
 * not when added.
 */
#pragma once
// The first shop built in code around the player's rig (PlayerFixture.h): an item catalogue,
// the scene registry with its per-shop table, the shop's registry with its first counter,
// machines with trigger zones and output places, and a truck that drives from home past the
// shop's stop marker to the exit marker.
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/PathFollower.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/InstanceManager.h"
#include "game/production/ItemTruck.h"
#include "game/production/Machine.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace production_test {

using player_test::kFrame;

// The upgrade list gets a single level with the same item count and a cost of 0. Capacity(4) gives
// a maximum of 4 and the levels {{4, 0}}; tests of upgrades replace the list afterwards.
inline Helper::MachineData Capacity(int items) {
  Helper::MachineData data;
  data.MaxItemProduced = items;
  data.MachineUpgrades = {{items, 0}};
  return data;
}

// Tests fill this with designated initializers, which must follow the order of declaration, so
// moving a field breaks their calls. The default name matters too: TruckTest presets saved stock
// under the key MachineDataMachine1.
struct MachineSetup {
  std::string name = "Machine1";
  glm::vec3 at{6.0f, 0.0f, 0.0f};
  int capacity = 4;
  // Twelve places suit the largest rack in TruckTest, which starts with 12 saved items.
  int places = 12;
  int machineID = 0;
  bool needsTruck = false;
};

struct ShopWorld : player_test::PlayerWorld {
  engine::GameObject itemTemplate{"Item"};
  DataHandler* catalogue = nullptr;
  InstanceManager* registry = nullptr;
  CompulsoryActivation* activation = nullptr;
  StoreManager* shop = nullptr;
  engine::GameObject* counterObject = nullptr;
  std::vector<Machine*> machines;
  ItemTruck* truck = nullptr;
  engine::PathFollower* path = nullptr;
  engine::GameObject* stopMarker = nullptr;
  engine::GameObject* exitMarker = nullptr;

  explicit ShopWorld(bool counterUnlocked = true) {
    itemTemplate.AddComponent<PickupItems>()->ItemType = Helper::ItemType::Item;
    catalogue = world.CreateObject("DataHandler")->AddComponent<DataHandler>();
    Helper::ItemData entry;
    entry.Type = Helper::ItemType::Item;
    entry.TypePrefsb.name = "Item";
    // The entry stores the address of a member of this struct, so the template has to stay in
    // place while the catalogue is used.
    entry.TypePrefsb.prefab = &itemTemplate;
    catalogue->Items.push_back(entry);

    registry = world.CreateObject("InstanceManager")->AddComponent<InstanceManager>();
    activation = world.CreateObject("CompulsoryActivation")->AddComponent<CompulsoryActivation>();
    registry->compulsoryactivation = activation;

    engine::GameObject* shopObject = world.CreateObject("Shop1");
    shop = shopObject->AddComponent<StoreManager>();
    counterObject = world.CreateObject("Counter1", shopObject->transform());
    Counter* counter = counterObject->AddComponent<Counter>();
    counter->stackData.push_back(player_test::MakePile());
    Helper::ItemRack rack;
    rack.counterStorage = counter;
    shop->itemRacks.push_back(rack);
    // A locked counter is still registered in the shop's rack; only its object is inactive.
    counterObject->SetActive(counterUnlocked);
    activation->storeManager.push_back(shop);
    player->transform()->SetPosition({-6.0f, 0.0f, 0.0f});  // away from every zone
  }

  Machine* AddMachine(const MachineSetup& setup) {
    engine::GameObject* object = world.CreateObject(setup.name, shop->gameObject()->transform());
    object->transform()->SetPosition(setup.at);
    auto* zone = object->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    // Around the default spot the zone spans x 5 to 7 and z -1 to 1. A second machine at z = -4
    // covers z -5 to -3, so the player stands in one zone at a time.
    zone->size = {2.0f, 1.0f, 2.0f};
    Machine* machine = object->AddComponent<Machine>();
    MachineObjectData data;
    data.Data = Capacity(setup.capacity);
    machine->MachineData.Use(data);
    machine->machineID = setup.machineID;
    machine->isTruckNeedForItem = setup.needsTruck;
    machine->storeManager = shop;
    Helper::StackData output = player_test::MakePile(0.25f);
    for (int i = 0; i < setup.places; ++i) {
      engine::GameObject* place = world.CreateObject("Place" + std::to_string(i), object->transform());
      // Places rise by 0.25 each, so with twelve the last is at height 2.75.
      place->transform()->SetLocalPosition({0.0f, 0.25f * static_cast<float>(i), 1.5f});
      output.RackPlace.push_back(place->transform());
    }
    // push_back copies the pile, so the places have to be added to it first.
    machine->stackData.push_back(output);
    engine::GameObject* out = world.CreateObject("Out", object->transform());
    out->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    machine->GeneratePosition = out->transform();
    engine::GameObject* full = world.CreateObject("Max", object->transform());
    full->SetActive(false);
    machine->MaxObject = full;
    shop->Machines.push_back(machine);
    machines.push_back(machine);
    // Covers a machine added after the truck; AddTruck links the earlier ones.
    if (truck) machine->Truck = truck;
    return machine;
  }

  // A truck on the road along z = 10: home at x = -20, the stop marker at x = 0, the exit at
  // x = 20. It is named "Truck1", so the stop marker is tagged "Truck1".
  ItemTruck* AddTruck() {
    // Meant for one call per world: another would repoint truck, path, both markers and every
    // machine to the newer truck.
    engine::GameObject* object = world.CreateObject("Truck1");
    object->transform()->SetPosition({-20.0f, 0.0f, 10.0f});
    engine::GameObject* home = world.CreateObject("TruckHome");
    home->transform()->SetPosition({-20.0f, 0.0f, 10.0f});
    engine::GameObject* mesh = world.CreateObject("Body", object->transform());
    mesh->SetActive(false);
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    // Solid: it reports the marker zones it drives through (both sides hear of it).
    object->AddComponent<engine::Collider>()->size = {1.0f, 1.0f, 1.0f};
    path = object->AddComponent<engine::PathFollower>();
    path->speed = 10.0f;
    // The path runs 10 units beyond the exit marker, so the truck drives through that zone instead
    // of ending in it. At speed 10 the stop is about 2 seconds from home.
    path->waypoints = {{{-20.0f, 0.0f, 10.0f}, 0.0f}, {{30.0f, 0.0f, 10.0f}, 0.0f}};
    engine::GameObject* door = world.CreateObject("Door", object->transform());
    door->transform()->SetLocalPosition({0.0f, 1.0f, 1.0f});
    engine::GameObject* doorShut = world.CreateObject("DoorShut", object->transform());
    // The door slides from z = 1.0 to this object's z of 2.5 while the truck is parked, and back
    // before it leaves.
    doorShut->transform()->SetLocalPosition({0.0f, 1.0f, 2.5f});
    truck = object->AddComponent<ItemTruck>();
    truck->StartPos = home->transform();
    truck->TruckMesh = mesh;
    truck->TruckDoorOpen = door;
    truck->TruckDoorClose = doorShut;
    stopMarker = MakeMarker("StopMarker", "Truck1", {0.0f, 0.0f, 10.0f});
    exitMarker = MakeMarker("ExitMarker", "TruckExit", {20.0f, 0.0f, 10.0f});
    truck->TruckPathColliders = {stopMarker, exitMarker};
    // As the first entry this is index 0, the same index as the shop in storeManager, which
    // CheckTruckWorking(0) relies on.
    activation->truck.push_back(truck);
    for (Machine* machine : machines) machine->Truck = truck;
    return truck;
  }

  engine::GameObject* MakeMarker(const std::string& name, const std::string& tag, const glm::vec3& at) {
    engine::GameObject* marker = world.CreateObject(name);
    marker->SetTag(tag);
    marker->transform()->SetPosition(at);
    auto* zone = marker->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    // Truck and marker boxes are both 1 wide, so they touch once their centres are 1 apart: at the
    // stop, when the truck reaches x = -1.
    zone->size = {1.0f, 1.0f, 1.0f};
    return marker;
  }

  // The player steps onto the machine's zone (or off it, back to where it started).
  void PlayerTo(const glm::vec3& at) { player->transform()->SetPosition(at); }
  void PlayerAway() { PlayerTo({-6.0f, 0.0f, 0.0f}); }

  static int OnRack(const Machine& m) { return m.ItemsOnRack(); }
  static int Count(Machine& m) { return m.Data()->CurrentItemProcduced; }
  // Reads the indicator that AddMachine hides at first, not the item count.
  static bool Full(const Machine& m) { return m.MaxObject->activeSelf(); }
};

}  // namespace production_test
