#pragma once
// A restaurant shop's tables: it finds a free seat for a customer who eats in, puts the goods
// of its order on the table and keeps the shop's pool of garbage units.
//
// The pool is closed: MaxGarbage hidden units are spawned from GarbageTemplate on start and
// pushed on GarbageData[0]; clearing a table takes units off it onto the collector's stack
// and the trash bin gives them back (AddItemInGarbageStack). No unit is created or destroyed
// after start, so the pool must hold at least what the tables can leave at once (the chairs
// of all tables times the largest order).
//
// The restaurant's customers come here after paying at the bill counter, still carrying what
// they bought (TakeToTable, called by the shop's CustomerManager): with a free seat they walk
// to it instead of the door, sit down and eat at the table; with none they leave as in any
// shop. Customers who eat at a dining counter never come here: they carry nothing.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Records.h"

class CustomerMovement;
class StoreManager;
class Table;

class TableManager final : public engine::Behaviour {
  ENGINE_COMPONENT(TableManager)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<StoreManager> storeManager;        // the shop: its CustomerManager holds the table line
  std::vector<engine::Ref<Table>> Tables;        // searched in this order for a seat
  engine::PrefabRef GarbageTemplate;             // one carried unit (PickupItems of kind Garbage)
  engine::Ref<engine::Transform> GarbageParent;  // no operation reads it
  int MaxGarbage = 0;                            // units in the pool
  std::vector<Helper::StackData> GarbageData;    // [0].items is the pool; top last

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<engine::Transform> Seat;                // the seat found last
  engine::Ref<CustomerMovement> currentCustomerMovt;  // scratch of TakeToTable

  void Reflect(engine::Reflector& r) override;
  // Tells each listed table it is this manager's, then PoolGarbage.
  void Start() override;

  void PoolGarbage();
  std::vector<Helper::StackData>& GetGarbageStack() { return GarbageData; }
  // A Garbage unit goes back on top of the pool; items of other kinds are ignored (the bin
  // keeps them hidden).
  void AddItemInGarbageStack(engine::GameObject* item);
  // Units in the pool now.
  int PoolCount() const;
  // `item` is one of the units this manager spawned (wherever it is now).
  bool Owns(const engine::GameObject& item) const;

  // The first seat of the first shown table that has one (Table::AssignTable, tables in
  // order). The first customer of the shop's CustomerManager::CustomerQueue is given the
  // table (CustomerMovement::Table) and the chair number. nullptr when every table is taken.
  engine::Transform* ReturnTableDestination();
  // The customer joins the table's seated customers and its goods go onto the table.
  void PlaceItemStackOnTable(CustomerMovement& customer, Table& table);

  // A customer who has just paid: if it carries what it bought and is not one who eats at a
  // dining counter, it queues for a table; with a free seat it walks to it (true). False: no
  // seat, or not a table customer; the caller sends it out.
  bool TakeToTable(CustomerMovement& paid);

 private:
  bool pooled_ = false;
  std::vector<engine::Ref<engine::GameObject>> units_;  // every unit spawned, for Owns
};
