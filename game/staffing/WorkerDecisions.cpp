// The worker's own work: deciding which machine and counter to serve, the walks, going idle
// and the stand-still watchdog. Worker.h sits with the staff, below the stations that serve
// it; these operations read the shop registry, machines, counters and the worker manager, so
// they are defined here, above all of them.
#include <glm/glm.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/ShopContext.h"
#include "game/player/PickupItems.h"
#include "game/production/Machine.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/StoreManager.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerManager.h"

namespace {
constexpr float kDecisionWait = 0.5f;      // seconds between two attempts
constexpr float kWatchdogSeconds = 10.0f;  // a stop this long with no attempt under way ends
// Goods on a counter below which it wants a worker: one worker leaves a counter with 3 to
// the player and the customers; with more workers they keep it fuller.
constexpr int kStockWithOneWorker = 3;
constexpr int kStockWithMoreWorkers = 4;
// A worker sent back to its office from nearer than this decides again where it stands: it
// is in the office already, where no entry would be reported to wake it.
constexpr float kAtOfficeMetres = 1.5f;

float FloorDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void Worker::Reflect(engine::Reflector& r) {
  r.Field("animator", animator);
  r.Field("agent", agent);
  r.Field("storeManager", storeManager);
  r.Field("Data", Data);
  r.Field("MaxStack", MaxStack);
  r.Field("SleepingBalloon", SleepingBalloon);
  r.Field("targetPackageTable", targetPackageTable);
  r.Field("targetDriveThruCounter", targetDriveThruCounter);
  r.Field("targetPackageTableItem", targetPackageTableItem);
}

void Worker::Start() {
  // Without these a hired worker would stand idle for good; the scene is wrong, so say where.
  if (!storeManager.Get())
    engine::Log::Error("Worker " + gameObject()->Path() + " has no storeManager: it finds no work");
  if (!agent.Get()) engine::Log::Error("Worker " + gameObject()->Path() + " has no agent: it cannot walk");
}

// ---- looking for work ----------------------------------------------------------------------------

void Worker::MakeDecision() {
  ShowBalloon(true);
  if (StartDecisionRoutine) return;
  StartDecisionRoutine = true;
  DecisionRoutine = StartRoutine(DecisionAttempt());
}

engine::Routine Worker::DecisionAttempt() {
  if (!StartDecisionRoutine) co_return;
  timerAgainstAgent = kWatchdogSeconds;
  co_await engine::Seconds{kDecisionWait};

  // The claims of the last assignment go: this attempt may take them again or others.
  GiveBackClaim();
  GiveBackTable();
  isWorking = false;
  isGoingToTrash = false;  // a trip to the bin that no bin took up ends with the next errand

  // Errands that come before stocking, each in its own file. An empty-handed worker clears a
  // dirty table first (WorkerTableWork.cpp): garbage would mix with goods on its tray.
  if (Data.count == 0 && ClaimDirtyTable()) {
    StartDecisionRoutine = false;
    DecisionRoutine.Reset();
    co_return;
  }

  Machine* machine = nullptr;
  Counter* counter = nullptr;
  if (StoreManager* shop = storeManager.Get()) {
    const std::vector<engine::Ref<Machine>>& machines = shop->GetAllMachines();
    const int index = ChooseMachine(shop->activeMachines, machines);
    MachineID = index;
    machine = index >= 0 && static_cast<size_t>(index) < machines.size() ? machines[static_cast<size_t>(index)].Get()
                                                                         : nullptr;
    targetMachine = machine;
    // An empty entry (the machine is not active) has no counter either: the worker idles.
    counter = machine ? shop->GetSaleCounter(static_cast<int>(machine->itemType)) : nullptr;
    targetCounter = counter;
  }

  StartDecisionRoutine = false;
  DecisionRoutine.Reset();
  if (!counter || !CounterNeedsStock(*counter)) {
    if (TakePackageWork()) co_return;
    MakeWorkerIdle();
    co_return;
  }
  CurrentTarget = counter;
  isWorking = true;
  CounterID = counter->CounterID;
  State = Helper::WorkerState::OnSaleCounter;
  counter->isNotWorker = false;
  ShowBalloon(false);
  const engine::Transform* stand = machine->StackPosition.Get();
  WalkTo(stand ? stand : machine->transform(), "its machine");
}

int Worker::ChooseMachine(int activeMachines, const std::vector<engine::Ref<Machine>>& machines) {
  if (Data.count >= 1) {
    // Goods that did not fit on the last counter go back to a counter of their kind, so the
    // worker serves the machine that makes them (and waits until such a counter needs stock).
    const engine::GameObject* top = Data.items.empty() ? nullptr : Data.items.back().Get();
    const PickupItems* good = top ? top->GetComponent<PickupItems>() : nullptr;
    if (good) {
      for (size_t i = 0; i < machines.size(); ++i)
        if (const Machine* m = machines[i].Get(); m && m->itemType == good->ItemType) return static_cast<int>(i);
    }
    // No active machine makes them: the second machine is the one of the third kind.
    return good && good->ItemType == Helper::ItemType::Item3 ? 1 : 0;
  }
  const StoreManager* shop = storeManager.Get();
  if (shop && shop->shopnumber == Helper::Shop::Shop1) return 1;
  engine::World* w = world();
  return w ? w->random().Range(0, activeMachines) : 0;
}

bool Worker::CounterNeedsStock(const Counter& counter) const {
  const int wanted = ShopWorkerCount() <= 1 ? kStockWithOneWorker : kStockWithMoreWorkers;
  return counter.ItemCount() < wanted && counter.isNotWorker && counter.gameObject()->activeInHierarchy();
}

int Worker::ShopWorkerCount() const {
  // The count of this shop's own worker manager, whichever manager last pointed the shared
  // key field at its key.
  const StoreManager* shop = storeManager.Get();
  const CustomerManager* spawner = shop ? shop->customerManager.Get() : nullptr;
  return spawner ? GlobalData::WorkersUnlockedOf(spawner->managernumber) : 0;
}

void Worker::MakeWorkerIdle() {
  if (isWorking) return;
  ShowBalloon(true);
  if (engine::NavMeshAgent* walker = agent.Get()) walker->isStopped = true;
  state = Helper::AIState::Idle;
  State = Helper::WorkerState::Free;
  CheckState();
  MakeDecision();
}

void Worker::ShowBalloon(bool shown) {
  if (engine::GameObject* balloon = SleepingBalloon.Get(); balloon && balloon->activeSelf() != shown)
    balloon->SetActive(shown);
}

// ---- walking -------------------------------------------------------------------------------------

void Worker::MoveTowardCounter() {
  const Counter* counter = targetCounter.Get();
  WalkTo(counter ? counter->transform() : nullptr, "its counter");
}

void Worker::MoveTowardPackageCounter() {
  const Counter* counter = targetPackageTable.Get();
  WalkTo(counter ? counter->transform() : nullptr, "the package counter");
}

void Worker::MoveTowardDriveThruCounter() {
  const Counter* counter = targetDriveThruCounter.Get();
  WalkTo(counter ? counter->transform() : nullptr, "the drive-thru counter");
}

bool Worker::WalkTo(const engine::Transform* target, const char* what) {
  engine::NavMeshAgent* walker = agent.Get();
  const char* problem = !walker ? "it has no navigation agent" : !target ? "there is none" : nullptr;
  if (!problem && !walker->SetDestination(target->position())) problem = "no point of the floor is near it";
  if (problem) {
    engine::Log::Error("Worker " + gameObject()->Path() + " cannot walk to " + what + ": " + problem);
    return false;
  }
  walker->isStopped = false;
  state = Helper::AIState::Running;
  CheckState();
  return true;
}

// ---- the stand-still watchdog --------------------------------------------------------------------

void Worker::Update() {
  const engine::NavMeshAgent* walker = agent.Get();
  if (!walker) return;
  // Stopped by a station, or standing at the end of a walk that nothing took up (an agent's
  // velocity is exactly zero once it has arrived). A walk just asked for is not standing.
  const bool standing = walker->isStopped || (!walker->pathPending() && walker->velocity() == glm::vec3(0.0f));
  if (!standing) return;
  timerAgainstAgent -= world()->time().deltaTime;
  if (timerAgainstAgent > 0.0f) return;
  timerAgainstAgent = kWatchdogSeconds;
  isWorkerTriger = false;
  LeaveStation();
}

void Worker::LeaveStation() {
  // A carrying worker empties its tray at the shop's trash bin, which sets it free. In a shop
  // with no bin it keeps its goods and goes the empty worker's way: its next decision takes
  // them to a counter of their kind.
  if (Data.count > 0 && ShopHasTrash() && MoveTowardTrash()) return;
  isWorking = false;
  CounterID = -1;
  State = Helper::WorkerState::Free;
  TableNumber = -1;
  const StoreManager* shop = storeManager.Get();
  const CustomerManager* spawner = shop ? shop->customerManager.Get() : nullptr;
  const WorkerManager* manager =
      spawner && world() ? game::ShopContext::Of(*world()).Workers(spawner->managernumber).Get() : nullptr;
  const engine::GameObject* office = manager ? manager->HRRoom.Get() : nullptr;
  if (office && office->activeInHierarchy() &&
      FloorDistance(office->transform()->position(), transform()->position()) > kAtOfficeMetres &&
      WalkTo(office->transform(), "its HR office"))
    return;
  // No office to go to, or it is there already: it looks for work where it stands.
  MakeDecision();
}

void Worker::OnDisable() {
  // The engine ends the attempt with the object; its claim is given back with it, or the
  // counter would wait for this worker for good.
  StartDecisionRoutine = false;
  DecisionRoutine.Reset();
  GiveBackClaim();
  GiveBackTable();
}

void Worker::GiveBackClaim() {
  // Once only: the counter may be another worker's by the next decision, and freeing it
  // again then would let a third claim it beside that worker.
  if (Counter* held = CurrentTarget.Get()) held->isNotWorker = true;
  CurrentTarget.Reset();
}
