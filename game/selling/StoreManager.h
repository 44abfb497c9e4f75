#pragma once
// One shop's registry: its racks (with their counters and the standing spots in front of
// them), machines, tables, trash bin and package stations, all listed in the scene. Customers,
// workers and sale points find the shop's stations through it, and it hands out the slots in
// front of racks to arriving customers (AssignSlotPointToCustomer).
//
// Reached by shop through InstanceManager::instance->compulsoryactivation->storeManager[shop].
// The index of a rack in itemRacks is its rack number: the rack's counter carries it as its
// CounterID.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"
#include "game/selling/ItemRack.h"

class CustomerManager;
class Counter;
class Machine;
class TableManager;
class Trash;
class PackagePickup;
class SalePoint;

class StoreManager final : public engine::Behaviour {
  ENGINE_COMPONENT(StoreManager)

 public:
  // ---- content ------------------------------------------------------------------------------
  Helper::Shop shopnumber = Helper::Shop::Shop1;  // also the key of the stored rack unlock count
  engine::Ref<CustomerManager> customerManager;
  engine::Ref<Counter> PackageCounter;
  engine::Ref<Counter> DriveThruCounter;
  std::vector<engine::Ref<Machine>> Machines;  // scene order; at most 2 are looked at
  engine::Ref<TableManager> Tables;
  engine::Ref<Trash> TrashBox;
  engine::Ref<PackagePickup> PackageBox;
  std::vector<Helper::ItemRack> itemRacks;            // scene order = rack number; unlocked in this order
  std::vector<engine::Ref<Counter>> cashierCounters;  // listed in the scene; nothing reads it
  engine::Ref<SalePoint> salePointAtCurrentRack;      // nothing writes it at run time

  // ---- run time -----------------------------------------------------------------------------
  // Indices into itemRacks of the active racks of the kind GetSaleCounter(int) was last asked
  // for, scene order. Indices rather than copies, so rebuilding it allocates nothing.
  std::vector<int> TempitemRacks;
  int activeMachines = 0;                          // set by GetAllMachines
  std::vector<engine::Ref<Machine>> tempMachines;  // result of GetAllMachines: always 2 entries

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  // Enters what the shop's machines and trucks need to know of it in the world's shop
  // context (ShopContext::RegistryFacts), runs RefreshRacks and checks that each rack's
  // counter carries its rack number and shop.
  void Start() override;

  // Racks 0 .. N-1 become active, N = the stored unlock count of shopnumber, but never more
  // racks than the list holds (a larger count is reported once per call). Nothing is ever
  // made inactive, so racks the scene starts active stay active.
  void RefreshRacks();

  // The first free slot, in slot order, on an active rack of `AcceptitemType`, trying the
  // racks with the most items first and equally stocked racks in a fresh random order on
  // every call (the world's seeded random source). The slot is marked occupied, the rack's
  // currentActiveCustomer rises and the shop's spawner (customerManager, else the context's)
  // takes the rack's and the slot's index (RandomrackID, RandomSlotID). nullptr when none
  // qualifies, and the spawner's previous values stay.
  engine::Transform* AssignSlotPointToCustomer(int AcceptitemType);
  // The same, under the name the customer spawner uses.
  engine::Transform* FindItemRack(int itemType) { return AssignSlotPointToCustomer(itemType); }
  // Slots are released by whoever ends the customer's stay; this does nothing.
  void ReleaseSlotPoint(engine::Transform* /*slotPoint*/) {}

  // The counter of rack 0 (nullptr for a shop with no racks).
  Counter* GetSaleCounter() const;
  // The counter of a random active rack of `itemTopick`; nullptr when there is none.
  Counter* GetSaleCounter(int itemTopick);
  // Entry i is Machines[i] when it is active (Machine::isActive), empty otherwise;
  // activeMachines counts them.
  const std::vector<engine::Ref<Machine>>& GetAllMachines();

  Counter* GetPackageCounter() const;
  Counter* GetDriveThruCounter() const;
  // Handles, so callers need only the classes they use.
  engine::Ref<TableManager> GetAllTables() const { return Tables; }
  engine::Ref<Trash> GetTrashBox() const { return TrashBox; }
  engine::Ref<PackagePickup> GetPackageBoxCounter() const { return PackageBox; }
  engine::Ref<SalePoint> ReturnSalePointAtlast() const { return salePointAtCurrentRack; }

 private:
  struct RackOrder {
    int priority;
    float tieBreak;  // fresh draw in [0, 1] per rack per assignment
    int index;
  };
  std::vector<RackOrder> order_;  // reused by every assignment
};
