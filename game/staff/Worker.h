#pragma once
// A hired worker: keeps its shop's racks stocked without the player. It picks a production
// machine of its shop, walks there, is loaded by the machine, carries the goods to a rack
// counter of their kind, is unloaded there and decides again; with nothing to do it stands
// with its sleeping balloon shown and looks again every 0.5 s.
//
// The worker only decides and walks; the transfers are the stations' (machine, counter),
// which recognise it by the tag "Worker" and act on it through the fields and the
// operations below. Stations sit below the shop registry in the layering and see only this
// header; the operations that read machines, counters and the registry (the decision, the
// walks, the watchdog, Reflect) are defined with the staffing layer, above them
// (game/staffing/WorkerDecisions.cpp). The animator operations are defined beside this header.
//
// Timing, game seconds: a decision attempt waits 0.5 s before it looks, so an idle worker
// retries every 0.5 s. The stand-still watchdog counts while the agent stands (stopped by a
// station, or at the end of a walk that no station took up); each attempt sets it to 10, so
// it fires only when a stop lasts 10 s with no decision running: a carrying worker is sent
// to its shop's trash bin, which empties it; an empty one (or a carrying one in a shop with
// no bin, keeping its goods for the next counter of their kind) goes back to its HR office,
// or with none decides again where it stands.
//
// Tables: an empty-handed worker's decision first looks for a dirty table of its shop that
// waits for a cleaner (game/staffing/WorkerTableWork.cpp); it claims it (the table's
// isNotWorker, its TableNumber, State OnTable) and walks there; the table clears its garbage
// onto the worker and sends it to the trash bin.
#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class Counter;
class Machine;
class PackagePickup;
class StoreManager;
class Table;

class Worker final : public engine::Behaviour {
  ENGINE_COMPONENT(Worker)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Animator> animator;           // "Run", "MoveSpeed", "Carry"
  engine::Ref<engine::NavMeshAgent> agent;          // its speed comes from the worker speed level
  engine::Ref<StoreManager> storeManager;           // the shop it works in
  Helper::StackData Data;                           // the carried stack: count and items, top last
  int MaxStack = 2;                                 // from the worker capacity level
  engine::Ref<engine::GameObject> SleepingBalloon;  // shown while it waits for work
  engine::Ref<Counter> targetPackageTable;          // the shop's package counter
  engine::Ref<Counter> targetDriveThruCounter;      // the counter feeding the drive-thru
  // The shop's pile of finished boxes.
  engine::Ref<PackagePickup> targetPackageTableItem;

  // ---- run time -----------------------------------------------------------------------------
  Helper::AIState state = Helper::AIState::Idle;  // animation state
  Helper::WorkerState State = Helper::WorkerState::Free;
  engine::Ref<Machine> targetMachine;  // chosen by the last decision
  int MachineID = 0;                   // index of its machine in the shop's machine view
  engine::Ref<Counter> targetCounter;  // the rack counter chosen to be stocked
  engine::Ref<Counter> CurrentTarget;  // the counter it has claimed; empty once given back
  int CounterID = -1;                  // CounterID of the claimed counter; -1 none
  bool isWorking = false;              // it holds an assignment
  bool isWorkerTriger = false;         // a station serves it; stations ignore it while set
  bool StartDecisionRoutine = false;   // a decision attempt is under way
  engine::RoutineHandle DecisionRoutine;
  float timerAgainstAgent = 15.0f;  // stand-still watchdog, seconds left; 10 from the first decision
  int TableNumber = -1;             // table claimed for cleaning; -1 none
  engine::Ref<Table> targetTable;   // that table; released by the next decision
  bool isGoingToTrash = false;      // sent to the trash bin, which takes only a worker sent to it

  void Reflect(engine::Reflector& r) override;
  // A worker missing its shop or its agent is reported (it could never work).
  void Start() override;
  void Update() override;
  // A deactivated worker's attempt ends with its object; the mark goes with it, so a worker
  // hired again decides again.
  void OnDisable() override;

  // state -> animator: Running sets "Run" and "MoveSpeed" (agent speed - 0.35); Walking
  // leaves it; anything else clears "Run".
  void CheckState();
  // "Carry" = 1 while it carries an item, else 0.
  void CheckWorkererCarryItems();
  // How a station stops a worker: agent stopped, state Idle, CheckState.
  void HaltAtStation();

  // Looks for work: shows the balloon and starts a decision attempt unless one is under way.
  // Called on hire, by a counter after unloading, and by the HR office when an idle worker
  // walks in.
  void MakeDecision();
  // The walks: to targetCounter (after a machine loaded it for a sale counter), to the
  // package counter, to the drive-thru counter. A walk that cannot start (no agent, no
  // target, no way onto the floor) is logged as an error and the worker stays as it was.
  void MoveTowardCounter();
  void MoveTowardPackageCounter();
  void MoveTowardDriveThruCounter();
  // To its shop's trash bin (StoreManager::TrashBox). False when the shop has no bin shown or
  // the walk cannot start.
  bool MoveTowardTrash();

 private:
  engine::Routine DecisionAttempt();
  // The machine index of this attempt in the view `machines` (its shop's GetAllMachines).
  int ChooseMachine(int activeMachines, const std::vector<engine::Ref<Machine>>& machines);
  // Whether `counter` wants this worker now: too few goods for the shop's worker count, not
  // claimed by another worker, and shown in the scene.
  bool CounterNeedsStock(const Counter& counter) const;
  // Frees the claimed counter for every worker and forgets it.
  void GiveBackClaim();
  // In a shop that packs, when no rack counter wants it: boxes from the pickup pile to a
  // drive-thru counter short of them (State OnPackagePickupCounter), else goods from the
  // machine of their kind to a package counter short of them (OnPackageCounter). True when
  // it took such work and is on its way (game/staffing/WorkerPackageWork.cpp).
  bool TakePackageWork();
  // The same for the claimed table (game/staffing/WorkerTableWork.cpp).
  void GiveBackTable();
  // An empty-handed worker claims the first table of its shop waiting for a cleaner and walks
  // to it; false when there is none.
  bool ClaimDirtyTable();
  // Its shop has a trash bin shown.
  bool ShopHasTrash() const;
  // Nothing to do: stand still with the balloon and look again 0.5 s later.
  void MakeWorkerIdle();
  // The watchdog's end of a stop that lasted too long.
  void LeaveStation();
  bool WalkTo(const engine::Transform* target, const char* what);
  // Workers in its shop hired so far (the shop's worker manager's count).
  int ShopWorkerCount() const;
  void ShowBalloon(bool shown);
};
