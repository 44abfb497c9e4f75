/*
 * Hands finished boxes from the one pile in stackData[0] to carriers that enter the trigger zone.
 * Entering starts one of two routines, the player's or a worker's, and each checks the pile, the
 * carrier's room and its top item before every transfer through StackManager, then waits. Both may
 * draw on the pile at once, so nothing learned before a wait is relied on after it. The running
 * flags keep a second routine of the same kind from starting, so they have to be lowered on every
 * way out: the loop's own end, a stop, or the object being disabled.
 */
#include "game/production/PackagePickup.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

// Empty, or a box on top. `what` names the carrier for the fault lines; a fault counts as
// true, as the give that follows refuses what it cannot carry out.
bool TopIsBoxOrNothing(const Helper::StackData& carried, engine::Ref<engine::GameObject>& peeked,
                       const std::string& what) {
  // Cleared first, so that an empty pile does not leave the top item of an earlier check in the
  // caller's reference.
  peeked.Reset();
  if (carried.items.empty()) return true;
  engine::GameObject* top = carried.items.back().Get();
  peeked = top;
  if (!top) {
    engine::Log::Error("PackagePickup: the top item carried by " + what + " is gone");
    return true;
  }
  const PickupItems* pickup = top->GetComponent<PickupItems>();
  if (!pickup) {
    engine::Log::Error("PackagePickup: " + top->Path() + " carried by " + what + " is not an item (no PickupItems)");
    return true;
  }
  return pickup->ItemType == Helper::ItemType::ItemPackage;
}

}  // namespace

void PackagePickup::Reflect(engine::Reflector& r) {
  r.Field("stackData", stackData);
  r.Field("MaxPackagePickupStack", MaxPackagePickupStack);
}

void PackagePickup::Start() {
  const std::string where = "PackagePickup on " + gameObject()->Path();
  // These faults are only reported. With an empty list both routines skip their loops, so no box
  // is given, though a worker is still sent on.
  if (stackData.empty())
    engine::Log::Error(where + ": stackData is empty; finished boxes have nowhere to go");
  else if (!stackData[0].parent)
    engine::Log::Error(where + ": stackData[0] has no parent to hold the boxes");
}

bool PackagePickup::CheckSaleCondition(engine::GameObject* obj) {
  Stack_Controller* carrier = obj ? obj->GetComponent<Stack_Controller>() : nullptr;
  if (!carrier || carrier->stackData.empty()) {
    engine::Log::Error("PackagePickup on " + gameObject()->Path() + ": " + (obj ? obj->Path() : std::string("nobody")) +
                       " has no carried pile to check");
    return true;
  }
  // obj cannot be null here: a null one yields no carrier and has already left through the branch
  // above.
  return TopIsBoxOrNothing(carrier->stackData[0], item, obj->Path());
}

bool PackagePickup::CheckSaleConditionWorker(engine::GameObject* obj) {
  Worker* worker = obj ? obj->GetComponent<Worker>() : nullptr;
  if (!worker) {
    engine::Log::Error("PackagePickup on " + gameObject()->Path() + ": " + (obj ? obj->Path() : std::string("nobody")) +
                       " is no worker");
    return true;
  }
  return TopIsBoxOrNothing(worker->Data, item, obj->Path());
}

// ---- the zone ------------------------------------------------------------------------------------

void PackagePickup::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* body = other.gameObject();
  if (other.CompareTag("Player")) {
    StartUnload(*body);
    return;
  }
  if (!other.CompareTag("Worker")) return;
  Worker* worker = body->GetComponent<Worker>();
  // Only a worker sent for boxes: one passing by on another errand is no business of the
  // pile's, and stopping it here would send it to the drive-thru counter with its goods.
  if (!worker || worker->isWorkerTriger || worker->State != Helper::WorkerState::OnPackagePickupCounter) return;
  // While this mark stands, a further enter event of the same worker is ignored; leaving the zone
  // clears it.
  worker->isWorkerTriger = true;
  worker->HaltAtStation();
  StartWorkerUnload(*worker);
}

void PackagePickup::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    StopUnload();
  } else if (other.CompareTag("Worker")) {
    Worker* worker = other.gameObject()->GetComponent<Worker>();
    if (!worker) return;
    worker->isWorkerTriger = false;
    // Another worker walking out of the zone leaves the one being loaded alone.
    if (servedWorker_.Get() == worker) StopWorkerUnload();
  }
}

void PackagePickup::OnDisable() {
  // The engine ends a hidden object's routines; the flags follow.
  isUnloadRunning = false;
  // If the flags stayed up, StartUnload and StartWorkerUnload would return at their first line
  // once the object is shown again.
  isWorkerUnloadRunning = false;
  unloadRoutine.Reset();
  workerUnloadRoutine.Reset();
  servedWorker_.Reset();
}

void PackagePickup::StartUnload(engine::GameObject& player) {
  if (isUnloadRunning) return;
  // Raised before the routine starts, because the routine lowers it itself when it ends.
  isUnloadRunning = true;
  unloadRoutine = StartRoutine(UnloadToPlayer(&player));
}

void PackagePickup::StopUnload() {
  // A stopped routine does not reach the lines after its loop, so the flag they would lower is
  // lowered here.
  StopRoutine(unloadRoutine);
  isUnloadRunning = false;
}

void PackagePickup::StartWorkerUnload(Worker& worker) {
  if (isWorkerUnloadRunning) return;
  isWorkerUnloadRunning = true;
  servedWorker_ = &worker;
  workerUnloadRoutine = StartRoutine(UnloadToWorker(&worker));
}

void PackagePickup::StopWorkerUnload() {
  StopRoutine(workerUnloadRoutine);
  isWorkerUnloadRunning = false;
  servedWorker_.Reset();
}

// ---- the routines --------------------------------------------------------------------------------

engine::Routine PackagePickup::UnloadToPlayer(engine::Ref<engine::GameObject> player) {
  isStackHasCapacity = true;
  StackManager& transfers = *StackManager::Instance();
  while (!stackData.empty()) {
    // Looked up again on each pass, since the player's object may have gone during the wait.
    engine::GameObject* carrier = player.Get();
    Stack_Controller* pile = carrier ? carrier->GetComponent<Stack_Controller>() : nullptr;
    // The order matters: pile must be known before its count is read, and BoxCount guards the
    // back() below. With CheckMaxStack at 4, a carrier holding 3 gets one more box and the next
    // pass ends the loop.
    if (!pile || BoxCount() == 0 || pile->stackCount >= pile->CheckMaxStack || !CheckSaleCondition(carrier)) break;
    VibrateSelectionOfRegistry();
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
    // Takes the box off its parent ahead of a transfer asked for in Global space; the worker's
    // routine asks for Local and leaves the parent alone.
    if (engine::GameObject* box = stackData[0].items.back().Get()) box->transform()->SetParent(nullptr, true);
    const int before = pile->stackCount;
    transfers.SaleStackToPlayer(carrier, stackData, Helper::WorldSpace::Global, kJumpSeconds);
    // A give that could not be carried out (logged by the transfer) would be tried again
    // every step for as long as the player stood here.
    if (pile->stackCount == before) break;
    // Uses the count after the transfer, so the follow speed fits the pile with the new box on it.
    if (LerpManager* column = pile->lerpManager.Get())
      column->RunTimeFollowSpeed = TrailingRates::PackagePickupToPlayer(pile->stackCount);
    if (PlayerMovement* movement = carrier->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
    co_await engine::Seconds{kPlayerStepSeconds};
    // Happens once, as the flag is set before the flow moves on. A player who leaves during the
    // wait above stops the routine, and the step stays open for the next box.
    if (GlobalData::CollectPackageItemTutorial.get() == 0) {
      GlobalData::CollectPackageItemTutorial = 1;
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    }
  }
  isStackHasCapacity = false;
  // Reached when the loop ends by itself. A carrier at 4 of 4 gets the marker shown; one at 2 of
  // 4, left with room by an empty pile, gets it hidden.
  if (engine::GameObject* carrier = player.Get())
    if (const Stack_Controller* pile = carrier->GetComponent<Stack_Controller>())
      if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get())
        ui->ShowPlayerMaxTag(pile->stackCount >= pile->CheckMaxStack);
  isUnloadRunning = false;
  unloadRoutine.Reset();
}

engine::Routine PackagePickup::UnloadToWorker(engine::Ref<Worker> worker) {
  co_await engine::Seconds{kWorkerPauseSeconds};
  isStackHasCapacity = true;
  StackManager& transfers = *StackManager::Instance();
  while (!stackData.empty()) {
    Worker* carrier = worker.Get();
    if (!carrier || BoxCount() == 0 || carrier->Data.count >= carrier->MaxStack ||
        !CheckSaleConditionWorker(carrier->gameObject()))
      break;
    const int before = carrier->Data.count;
    transfers.SaleStackToPlayer(carrier->gameObject(), stackData, Helper::WorldSpace::Local, kJumpSeconds);
    // An unchanged count means the transfer failed; leaving the loop still sends the worker on
    // instead of retrying.
    if (carrier->Data.count == before) break;
    carrier->CheckWorkererCarryItems();
    // The wait follows the last box too: a worker with room for 4 and enough boxes leaves after
    // about 0.1 + 4 x 0.25 = 1.1 s.
    co_await engine::Seconds{kWorkerStepSeconds};
  }
  isStackHasCapacity = false;
  isWorkerUnloadRunning = false;
  workerUnloadRoutine.Reset();
  // Forgotten before the worker walks off, so that its exit from the zone no longer counts as the
  // served worker leaving and stops nothing.
  servedWorker_.Reset();
  // Done whatever ended the loop, even with an empty tray, because the worker was halted on
  // entering.
  if (Worker* carrier = worker.Get()) carrier->MoveTowardDriveThruCounter();
}
