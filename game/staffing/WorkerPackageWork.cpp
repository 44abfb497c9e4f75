// The worker's part in a shop that packs: keeping the drive-thru counter in boxes from the
// pickup pile and the package counter in goods from the machine that makes them. Taken only
// when no rack counter wants the worker, so the racks come first.
//
// The stations run the rest as for a rack: the machine loads a worker whose State is
// OnPackageCounter and sends it to the package counter (MoveTowardPackageCounter); the pile
// loads one whose State is OnPackagePickupCounter and sends it to the drive-thru counter; each
// counter unloads the worker whose targetCounter it is, frees it and lets it decide again.
// The claim on the counter is the same isNotWorker flag the racks use, given back at the
// worker's next decision.
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/player/PickupItems.h"
#include "game/production/Machine.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"
#include "game/staff/Worker.h"

bool Worker::TakePackageWork() {
  StoreManager* shop = storeManager.Get();
  if (!shop) return false;
  // A worker that names none of the stations takes its shop's.
  if (!targetPackageTable) targetPackageTable = shop->GetPackageCounter();
  if (!targetDriveThruCounter) targetDriveThruCounter = shop->GetDriveThruCounter();
  if (!targetPackageTableItem) targetPackageTableItem = shop->GetPackageBoxCounter();

  const auto claim = [this](Counter& counter, Helper::WorkerState state) {
    CurrentTarget = &counter;
    targetCounter = &counter;
    isWorking = true;
    CounterID = counter.CounterID;
    State = state;
    counter.isNotWorker = false;
    ShowBalloon(false);
  };

  // Boxes are never carried with goods, so only an empty-handed worker fetches them.
  PackagePickup* pile = targetPackageTableItem.Get();
  Counter* window = targetDriveThruCounter.Get();
  if (Data.count == 0 && pile && window && pile->gameObject()->activeInHierarchy() && pile->BoxCount() > 0 &&
      window->AcceptType == Helper::ItemType::ItemPackage && CounterNeedsStock(*window)) {
    claim(*window, Helper::WorkerState::OnPackagePickupCounter);
    WalkTo(pile->transform(), "the package pickup");
    return true;
  }

  Counter* ingredients = targetPackageTable.Get();
  if (!ingredients || !CounterNeedsStock(*ingredients)) return false;
  // Goods left over from a counter that was full go in too when they are of the right kind.
  if (Data.count > 0) {
    const engine::GameObject* top = Data.items.empty() ? nullptr : Data.items.back().Get();
    const PickupItems* good = top ? top->GetComponent<PickupItems>() : nullptr;
    if (!good || good->ItemType != ingredients->AcceptType) return false;
  }
  const std::vector<engine::Ref<Machine>>& machines = shop->GetAllMachines();
  for (size_t i = 0; i < machines.size(); ++i) {
    Machine* machine = machines[i].Get();
    if (!machine || machine->itemType != ingredients->AcceptType) continue;
    MachineID = static_cast<int>(i);
    targetMachine = machine;
    claim(*ingredients, Helper::WorkerState::OnPackageCounter);
    const engine::Transform* stand = machine->StackPosition.Get();
    WalkTo(stand ? stand : machine->transform(), "its machine");
    return true;
  }
  return false;
}
