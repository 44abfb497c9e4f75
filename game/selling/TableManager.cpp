/*
 * Runs the two cycles of a restaurant's tables: seats for customers and units of garbage. Start
 * links the tables to this manager and fills the pool in GarbageData[0], while units_ remembers
 * the same units for good so that Owns still knows one that has left the pool. TakeToTable puts a
 * paid customer in the CustomerManager's queue, ReturnTableDestination writes table and chair into
 * the customer at the front of it, and the customer then walks to the seat. Units come back
 * through AddItemInGarbageStack.
 */
#include "game/selling/TableManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "game/core/Ranges.h"
#include "game/player/PickupItems.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"

void TableManager::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("Tables", Tables);
  r.Field("GarbageTemplate", GarbageTemplate);
  r.Field("GarbageParent", GarbageParent);
  r.Field("MaxGarbage", MaxGarbage, ranges::kPool);
  r.Field("GarbageData", GarbageData);
}

void TableManager::Start() {
  // An unset entry is reported but stays in the list, so other loops over Tables have to test for
  // null as ReturnTableDestination does.
  for (size_t i = 0; i < Tables.size(); ++i) {
    if (Table* table = Tables[i].Get())
      table->SetManager(this);
    else
      engine::Log::Error("TableManager on " + gameObject()->Path() + ": Tables/" + std::to_string(i) +
                         " is not set; that place is skipped");
  }
  PoolGarbage();
}

void TableManager::PoolGarbage() {
  if (pooled_) return;
  // Set before the checks below, so a call that ends early on a bad template is not tried or
  // reported a second time.
  pooled_ = true;
  // Made before the size check, so GarbageData[0] exists after this call even when MaxGarbage is
  // 0.
  if (GarbageData.empty()) GarbageData.emplace_back();
  if (MaxGarbage <= 0) return;
  const engine::GameObject* unit = GarbageTemplate.prefab;
  const PickupItems* kind = unit ? unit->GetComponent<PickupItems>() : nullptr;
  if (!kind || kind->ItemType != Helper::ItemType::Garbage) {
    // Clearing would find no unit to hand out and every table would stay dirty for good.
    engine::Log::Error(
        "TableManager on " + gameObject()->Path() + ": GarbageTemplate " +
        (unit ? "\"" + GarbageTemplate.name + "\" is not an item of kind Garbage" : std::string("is not set")) +
        "; the pool stays empty and no table can be cleared");
    return;
  }
  Helper::StackData& pool = GarbageData[0];
  engine::Transform* parent = transform();
  for (int i = 0; i < MaxGarbage; ++i) {
    engine::GameObject* copy = world()->Instantiate(*unit, parent);
    copy->SetActive(false);
    // Both lists start out equal and then part: with MaxGarbage 20 and 3 units taken for a table,
    // the pool holds 17 while units_ still lists 20.
    units_.push_back(copy);
    pool.items.push_back(copy);
    pool.count += 1;
  }
}

// The kind test lets Trash::Land pass in whatever was thrown, goods included. A unit must be given
// back once per trip: nothing here looks for it in the pool, and a second call would list it
// twice.
void TableManager::AddItemInGarbageStack(engine::GameObject* item) {
  const PickupItems* pickup = item ? item->GetComponent<PickupItems>() : nullptr;
  if (!pickup || pickup->ItemType != Helper::ItemType::Garbage) return;
  if (GarbageData.empty()) GarbageData.emplace_back();
  Helper::StackData& pool = GarbageData[0];
  pool.items.push_back(item);
  pool.count += 1;
  pool.empty = false;
}

bool TableManager::Owns(const engine::GameObject& item) const {
  for (const engine::Ref<engine::GameObject>& unit : units_)
    if (unit.Get() == &item) return true;
  return false;
}

int TableManager::PoolCount() const { return GarbageData.empty() ? 0 : static_cast<int>(GarbageData[0].items.size()); }

engine::Transform* TableManager::ReturnTableDestination() {
  Table* found = nullptr;
  engine::Transform* seat = nullptr;
  for (const engine::Ref<Table>& ref : Tables) {
    Table* table = ref.Get();
    if (!table || !table->gameObject()->activeInHierarchy()) continue;
    seat = table->AssignTable();
    if (seat) {
      found = table;
      break;
    }
  }
  // Leaves before Seat is written, so after a failed search Seat still holds the seat found
  // before.
  if (!found) return nullptr;
  StoreManager* shop = storeManager.Get();
  CustomerManager* spawner = shop ? shop->customerManager.Get() : nullptr;
  if (spawner && !spawner->CustomerQueue.empty())
    if (CustomerMovement* first = spawner->CustomerQueue.front().Get()) {
      first->Table = found->gameObject();
      // Read after AssignTable, since Current is then the chair that goes with the seat just
      // returned.
      first->CurrentChairNumber = found->Current;
    }
  Seat = seat;
  return seat;
}

void TableManager::PlaceItemStackOnTable(CustomerMovement& customer, Table& table) {
  // Joins the list first, so the table already counts the customer among its own when the placing
  // starts.
  table.Customers.push_back(&customer);
  table.StartPlaceOnTable(customer);
}

bool TableManager::TakeToTable(CustomerMovement& paid) {
  // Customers with nothing to bring to a table are turned away before the queue is touched, so the
  // caller can send them out with nothing to undo.
  if (paid.isDinningCustomer || paid.Data.empty() || paid.Data[0].items.empty()) return false;
  StoreManager* shop = storeManager.Get();
  CustomerManager* spawner = shop ? shop->customerManager.Get() : paid.customerManager.Get();
  if (!spawner) return false;
  // The table line: whoever is first in it gets the seat found. The customer has just paid,
  // so it is the only one waiting and it leaves the line at once, seated or not.
  spawner->CustomerQueue.push_back(&paid);
  currentCustomerMovt = &paid;
  engine::Transform* seat = ReturnTableDestination();
  spawner->CustomerQueue.pop_front();
  if (!seat) return false;

  // The goal, the counter flag and the step are all in place before WalkTo, so the walk starts
  // with the state its arrival is judged by.
  paid.Goal = seat;
  paid.OnBillCounter = false;
  // Walking to the seat: its arrival is the table's (CustomerMovement hands it over).
  paid.CustomerCurrentStep = Helper::CurrentStep::OnCounter;
  paid.WalkTo(seat->position());
  return true;
}
