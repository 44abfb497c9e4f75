#pragma once
// A restaurant table: customers who have bought food sit on its chairs, their goods go on the
// table top, and once every chair is taken they eat one item a second, each item dropping five
// tips on the table's tip pile. Then they leave, the chairs turn aside and a garbage heap
// stays on the table until the player or a worker clears it; a cleared table is free again.
//
// Seats are handed out by the shop's TableManager (AssignTable, in chair order; the table
// counts as taken once its last chair is given, and stays so until it is cleared). The
// garbage is counted in MaximumGarbage: each seated customer adds its order size, each unit
// cleared takes one. The units themselves come from the TableManager's pool: clearing moves
// pool units onto the collector's stack, the trash bin puts them back (Trash).
//
// Clearing runs while a collector stands in the table's zone: the player (its carried pile
// empty or topped with garbage) or the worker that claimed the table (State OnTable,
// TableNumber = TableID). One unit every 0.05 s; at 0 the chairs turn back, the heap goes
// and the table is free. A worker is then sent to the trash bin; the player's first clear
// advances the tutorial.
//
// Timing, game seconds: goods are put down 0.1 s apart; each customer shows its happy emoji,
// waits 1 s, eats an item a second and waits 1 s more; chairs turn in 0.5 s; a deseated
// table asks for a cleaner 1 s after it is left.
//
// Nothing of a table is stored: a restart finds every table clean and free.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

class CustomerMovement;
class TableManager;
class Worker;

namespace Helper {

// One seat of a table.
struct Chairs {
  engine::Ref<engine::GameObject> Chair;  // the seat; customers walk to it and face its way
  bool isEmpty = true;                    // free
  float RotationAtY = 0.0f;               // world yaw of the seat turned aside, degrees
  float DefaultAtY = 0.0f;                // its normal world yaw, degrees

  void Reflect(engine::Reflector& r);
};

}  // namespace Helper

class Table final : public engine::Behaviour {
  ENGINE_COMPONENT(Table)

 public:
  static constexpr float kPlaceSeconds = 0.1f;     // between two goods put on the table
  static constexpr float kEatSeconds = 1.0f;       // per item eaten, and before and after a customer's meal
  static constexpr int kTipsPerItem = 5;           // CashGenerator::AddCash(1) calls per item eaten
  static constexpr float kTurnSeconds = 0.5f;      // a chair turning aside or back
  static constexpr float kCleanerAfter = 1.0f;     // from the deseat to NeedCleaner
  static constexpr float kCollectSeconds = 0.05f;  // between two garbage units cleared

  // ---- content ------------------------------------------------------------------------------
  Helper::ItemType GarbageType = Helper::ItemType::Garbage;  // the catalogue kind of the heap
  int TableID = 0;                                           // matched against a worker's TableNumber
  std::vector<Helper::StackData> TableItemsStack;            // [0]: the table top; its parent holds goods and heap
  std::vector<Helper::Chairs> Chairs;
  engine::Ref<engine::Transform> CurrentSeat;  // no operation reads it
  engine::Ref<engine::GameObject> TipCounter;  // carries the tip pile's CashGenerator
  engine::Ref<engine::GameObject> Garbage;     // the heap on the table (PackageItem parts); may be absent
  float Percentage = 0.75f;                    // see CollectGarbage
  float collectTime = 0.0f;                    // no operation reads it
  // A table may start dirty from the scene: MaximumGarbage units waiting, its Garbage heap and
  // NeedCleaner set (and isEmpty false, so no customer is seated at it first).
  int MaximumGarbage = 0;
  bool NeedCleaner = false;
  bool isEmpty = true;

  // ---- run time -----------------------------------------------------------------------------
  int Current = 0;                                       // index of the chair assigned last
  bool isCleaner = true;                                 // someone who may clear is in the zone
  bool isNotWorker = true;                               // no worker has claimed the table
  std::vector<engine::Ref<CustomerMovement>> Customers;  // seated, in seating order
  engine::Ref<CustomerMovement> currentCustomer;         // the one eating
  engine::Ref<engine::GameObject> PlayerPeeker;          // the player's top item, as last looked at
  int count = 0;                                         // heap parts hidden so far
  bool CustomerOnTableRoutine = false;
  engine::RoutineHandle CustomerOnTableRoutineHandle;
  bool CollectGarbageRoutine = false;
  engine::RoutineHandle CollectGarbageRoutineHandle;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool IsEmpty() const { return isEmpty; }
  void IsEmpty(bool value) { isEmpty = value; }

  // The first free chair's seat (Current = its index, the chair taken; the last chair taken
  // makes the table taken), or nullptr when the table is taken or has no free chair.
  engine::Transform* AssignTable();
  // Starts the meal once every chair has its customer and no meal runs.
  void TableProcessStart();
  void StartCustomerOnTableRoutine();
  void StopCustomerOnTableRoutine();
  // The seated customers walk out; the chairs turn aside and the heap appears.
  void DeseatTheTable();
  void RotateChairs();
  void ResetChairToDefault();
  void PutEmptyFlagOnTable();

  // The TableManager's part of PlaceItemStackOnTable: the customer's goods go onto the table
  // top one by one, and the meal starts when the last seated customer's goods are down.
  void StartPlaceOnTable(CustomerMovement& customer);

  void StartCollectGarbageRoutine(engine::GameObject& collector);
  void StopCollectGarbageRoutine();

  // A customer sent to one of this table's seats has reached it: it sits, facing the seat's
  // way, and the TableManager puts its goods on the table.
  void SeatReached(CustomerMovement& customer);
  // A worker that claimed this table (State OnTable, TableNumber = TableID) is taken up: halted
  // and cleared for, or sent to the trash bin when there is nothing to clear. True when the
  // table acted on it. Also used by the worker's claim when it already stands in the zone.
  bool ServeWorker(Worker& worker);
  // The worker stands in this table's zone now.
  bool HasInZone(const Worker& worker) const;
  // Dirty and waiting for a worker: NeedCleaner, its heap lies on it, units are left, and no
  // worker has claimed it.
  bool WantsCleaner() const;

  // The TableManager listing this table (set when the manager starts).
  void SetManager(TableManager* manager);
  TableManager* Manager() const;

 private:
  engine::Routine PlaceOnTable(engine::Ref<CustomerMovement> customer);
  engine::Routine CustomerOnTable();
  engine::Routine CollectGarbage(engine::Ref<engine::GameObject> collector);
  void TurnChairs(bool aside);
  // The table top's stack, or nullptr (with an error line naming the table).
  Helper::StackData* Top(const char* what);
  // The heap is cleared away and the table is free for customers again.
  void FinishClearing();

  engine::Ref<TableManager> manager_;
  std::vector<engine::Ref<Worker>> workersInZone_;
  bool reportedDryPool_ = false;
};
