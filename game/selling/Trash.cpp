/*
 * Empties a carrier's stack into the bin and sends garbage home to its pool. The trigger callbacks
 * start one routine for the player or one for an arriving worker; each takes the top item off the
 * stack, hands it to Throw and waits before the next. Throw starts the flight, and its end calls
 * Land, which hides the item and asks PoolOf which TableManager gets it. CheckRoutineForPlayer
 * keeps a second player routine from starting, and playerInside_ tells a running one whether the
 * player is still there.
 */
#include "game/selling/Trash.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/selling/TableManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kJumpPower = 2.0f;
constexpr float kTurnSeconds = 0.15f;  // a thrown item straightens on its way in

// How far a worker's tray drops for a thrown item: the kinds that raise a stack lower it.
float TraySpacing(const Helper::StackData& tray, Helper::ItemType kind) {
  // Kinds not listed, Total among them, do not lower the tray, because they added no height when
  // they were stacked.
  switch (kind) {
    case Helper::ItemType::Item:
    case Helper::ItemType::Item2:
    case Helper::ItemType::Item3:
    case Helper::ItemType::Item4:
    case Helper::ItemType::Item5:
    case Helper::ItemType::ItemPackage:
    case Helper::ItemType::Garbage:
      return tray.OffsetFor(kind);
    default:
      return 0.0f;
  }
}

Helper::ItemType KindOf(const engine::GameObject* item) {
  const PickupItems* pickup = item ? item->GetComponent<PickupItems>() : nullptr;
  // Total stands for "no kind" here. It is not Garbage, so the street bin refuses such an item,
  // and a pool it is offered to ignores it.
  return pickup ? pickup->ItemType : Helper::ItemType::Total;
}

}  // namespace

void Trash::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("DestroyPoint", DestroyPoint);
  r.Field("inRange", inRange);
}

void Trash::Start() {
  if (!DestroyPoint)
    engine::Log::Error("Trash on " + gameObject()->Path() +
                       ": DestroyPoint is not set; items thrown in land where the bin stands");
}

void Trash::OnDisable() {
  // StartTrashItemByPlayerRoutine returns at once while this flag is set, so a flag left over from
  // before the bin was disabled would keep the player from using it afterwards.
  CheckRoutineForPlayer = false;
  TrashItemByPlayerRoutineHandle.Reset();
  playerInside_ = false;
  shopOutTrash = false;
}

// The object's name alone decides this, so renaming it in the scene turns the street bin into an
// ordinary one that takes the whole pile, goods included.
bool Trash::IsStreetBin() const { return gameObject()->name() == kStreetBinName; }

void Trash::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* body = other.gameObject();
  if (other.CompareTag("Player")) {
    playerInside_ = true;
    shopOutTrash = IsStreetBin();
    StartTrashItemByPlayerRoutine(*body);
    return;
  }
  if (!other.CompareTag("Worker")) return;
  Worker* worker = body->GetComponent<Worker>();
  // A worker passing by on another errand keeps its goods.
  if (!worker || !worker->isGoingToTrash) return;
  // Cleared before the routine starts, so touching the trigger again on the same errand does not
  // start a second routine on the same tray.
  worker->isGoingToTrash = false;
  GlobalEvents::InvokePackageTable();
  if (SalePoint* point = SalePoint::Instance.get()) point->CallSaleItemFromCounter();
  if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->CallSaleItemFromCounter();
  worker->HaltAtStation();
  StartTrashItemByWorkerRoutine(*worker);
}

void Trash::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Leaving does not stop the routine. The street bin's routine reads this flag before its next
  // throw and ends there; an ordinary bin's carries on until the pile is empty.
  playerInside_ = false;
  shopOutTrash = false;
}

void Trash::StartTrashItemByPlayerRoutine(engine::GameObject& player) {
  if (CheckRoutineForPlayer) return;
  CheckRoutineForPlayer = true;
  TrashItemByPlayerRoutineHandle = StartRoutine(TrashItemByPlayer(&player));
}

void Trash::StopTrashItemByPlayerRoutine() {
  StopRoutine(TrashItemByPlayerRoutineHandle);
  // A stopped routine does not reach its own last lines, where the flag is normally cleared, so it
  // is cleared here.
  CheckRoutineForPlayer = false;
}

void Trash::StartTrashItemByWorkerRoutine(Worker& worker) { StartRoutine(TrashItemByWorker(&worker)); }

engine::Routine Trash::TrashItemByPlayer(engine::Ref<engine::GameObject> player) {
  engine::GameObject* body = player.Get();
  stackController = body ? body->GetComponent<Stack_Controller>() : nullptr;
  const bool streetBin = IsStreetBin();
  if (const Stack_Controller* pile = stackController.Get()) {
    const int n = pile->CarriedCount();
    // Worked out once on entering: 4 items give 0.25 s each, 10 give 0.1 s. With none carried the
    // old value stays, which does no harm as the loop below ends before using it.
    if (n >= 1) trashTime = kPlayerPileSeconds / static_cast<float>(n);
  }
  StackManager& transfers = *StackManager::Instance();
  while (true) {
    // Looked up again each turn, because the player's pile may have changed or gone during the
    // wait.
    Stack_Controller* pile = stackController.Get();
    if (!pile || pile->CarriedCount() == 0) break;
    // The street bin throws only while the player stands in it.
    if (streetBin && !playerInside_) break;
    engine::GameObject* top = pile->stackData[0].items.back().Get();
    if (!top) {
      shopOutTrash = false;
      break;
    }
    // Ends the routine instead of searching further down. With garbage under goods nothing is
    // thrown; with garbage on top of goods the garbage goes and the goods stay.
    if (streetBin && KindOf(top) != Helper::ItemType::Garbage) break;
    VibrateSelectionOfRegistry();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnce("Trash");
    if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get()) ui->ShowPlayerMaxTag(false);
    PeekObject = top;
    // Off the pile at once (its height, the column, the count and "Carry"), so the next turn
    // looks at the next item whether or not this one has landed yet.
    transfers.TakeItemFromPlayer(*pile, nullptr);
    Throw(*top, trashTime);
    co_await engine::Seconds{trashTime};
    // Raises only 0 to 1, so a tutorial that has moved past 1 is not set back.
    if (GlobalData::TrashGarbageTutorial.get() == 0) GlobalData::TrashGarbageTutorial = 1;
  }
  // From here a new entry can start the routine again. Items picked up while still standing in the
  // zone wait for that next entry.
  CheckRoutineForPlayer = false;
  TrashItemByPlayerRoutineHandle.Reset();
}

// The worker is held as a Ref and looked up after each wait, so the routine ends quietly if the
// worker is destroyed meanwhile.
engine::Routine Trash::TrashItemByWorker(engine::Ref<Worker> worker) {
  WorkerData = worker;
  while (true) {
    Worker* carrier = worker.Get();
    if (!carrier || carrier->Data.items.empty()) break;
    Helper::StackData& tray = carrier->Data;
    engine::GameObject* item = tray.items.back().Get();
    // Popped even when the entry is null; otherwise the loop would meet the same dead entry
    // forever.
    tray.items.pop_back();
    tray.count = std::max(0, tray.count - 1);
    if (item) {
      // The height shrinks by the thrown item's own spacing: 0.6 with a spacing of 0.2 becomes
      // 0.4. The floor at 0 keeps the next stack from starting below the tray.
      tray.distanceY = std::max(0.0f, tray.distanceY - TraySpacing(tray, KindOf(item)));
      Throw(*item, kWorkerItemSeconds);
    }
    carrier->CheckWorkererCarryItems();
    co_await engine::Seconds{kWorkerItemSeconds};
  }
  if (Worker* carrier = worker.Get()) {
    carrier->CheckWorkererCarryItems();
    // Free as soon as the tray is empty, but the decision comes later: 3 items take 0.45 s, and
    // MakeDecision follows at about 1.45 s.
    carrier->State = Helper::WorkerState::Free;
  }
  co_await engine::Seconds{kWorkerDecideAfter};
  if (Worker* carrier = worker.Get()) carrier->MakeDecision();
}

void Trash::Throw(engine::GameObject& item, float seconds) {
  engine::Transform* bin = DestroyPoint.Get();
  engine::Transform* moving = item.transform();
  if (bin) moving->SetParent(bin);
  const glm::vec3 target = bin ? bin->localPosition() : moving->localPosition();
  engine::TweenManager& tweens = world()->tweens();
  // The landing handler runs after this call has returned, so it keeps Refs to the item and the
  // bin and looks both up then, in case either was destroyed in flight.
  const engine::Ref<engine::GameObject> thrown = &item;
  const engine::Ref<Trash> self = this;
  // On landing, or if anything ends the flight early: the item must reach the bin either way,
  // or a garbage unit would be lost to its pool.
  tweens.LocalJump(moving, target, kJumpPower, 1, seconds).SetEase(engine::Ease::InOutBack).OnKill([self, thrown] {
    if (Trash* trash = self.Get()) trash->Land(thrown.Get());
  });
  // The turn has no handler of its own: only the end of the jump counts as landing, so one throw
  // gives one Land.
  tweens.LocalRotate(moving, glm::vec3(0.0f), kTurnSeconds);
}

void Trash::Land(engine::GameObject* item) {
  if (!item) return;
  VibrateSelectionOfRegistry();
  // Hidden before it is handed back, because units waiting in the pool are inactive, as
  // PoolGarbage made them.
  item->SetActive(false);
  thrown_ += 1;
  if (TableManager* pool = PoolOf(*item)) pool->AddItemInGarbageStack(item);
}

// Goods get this shop's pool without a search, since AddItemInGarbageStack ignores them. For
// garbage the own shop is asked first and the others only if it does not own the unit. The result
// may be null when this shop has no tables; Land then just hides the item.
TableManager* Trash::PoolOf(const engine::GameObject& item) const {
  const StoreManager* own = storeManager.Get();
  TableManager* here = own ? own->Tables.Get() : nullptr;
  if (KindOf(&item) != Helper::ItemType::Garbage) return here;
  if (here && here->Owns(item)) return here;
  // Garbage carried over from another shop goes back to that shop's pool.
  const game::ShopContext& shops = game::ShopContext::Of(*world());
  for (int s = 0; s < Helper::kShopCount; ++s) {
    const StoreManager* shop = shops.Shop(static_cast<Helper::Shop>(s)).registry.Get();
    TableManager* tables = shop ? shop->Tables.Get() : nullptr;
    if (tables && tables->Owns(item)) return tables;
  }
  return here;
}
