/*
 * Moves goods from a player's pile or a worker's tray onto a counter's shelf, stackData[0], and
 * keeps their number across sessions. Start restores the saved items first and then wakes
 * customers and cashiers. Trigger entry starts CollectItem for the player or CollectItemFromWorker
 * for a worker; both take the top item while it is of AcceptType and there is room, and hand it to
 * PlaceOnShelf, which stacks and saves it. A run that ends by itself tells the selling points that
 * goods may have come. The guards collecting_ and isCollectRoutineRunning allow one run of each
 * kind.
 */
#include "game/selling/Counter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/production/PackageItem.h"
#include "game/selling/BillCounter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/DinningSalePoint.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/StoreManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kPlayerStepSeconds = 0.05f;  // one item from the player's pile
constexpr float kWorkerPauseSeconds = 0.5f;  // before a worker's first item
constexpr float kWorkerStepSeconds = 0.25f;  // one item from a worker's tray
constexpr int kCustomersAfterStep = 5;       // Shop1's customers come after this tutorial step

}  // namespace

void Counter::Reflect(engine::Reflector& r) {
  r.Field("CounterID", CounterID);
  r.Field("ShopNumber", ShopNumber);
  r.Field("AcceptType", AcceptType);
  r.Field("GeneratePosition", GeneratePosition);
  r.Field("stackData", stackData);
  r.Field("MaxItem", MaxItem, ranges::kPool);
  r.Field("MaxObject", MaxObject);
  r.Field("NeedToActiveCustomerManager", NeedToActiveCustomerManager);
  r.Field("Guide", Guide);
  r.Field("DinningsalePoint", DinningsalePoint);
  r.Field("salePoint", salePoint);
  r.Field("isNotWorker", isNotWorker);
}

bool Counter::Usable() const { return !stackData.empty() && GeneratePosition; }

// Call it after Usable, since it reads stackData[0]. The smaller limit wins: with MaxItem 10 and 8
// places the ninth item is refused.
bool Counter::HasRoom() const {
  // A place per item as well: an item taken with no place to land would be lost.
  return ItemCount() < MaxItem && static_cast<size_t>(ItemCount()) < stackData[0].RackPlace.size();
}

void Counter::Start() {
  const std::string where = "Counter on " + gameObject()->Path();
  if (stackData.empty()) engine::Log::Error(where + ": stackData is empty; the counter takes nothing");
  if (!GeneratePosition) engine::Log::Error(where + ": GeneratePosition is not set; the counter takes nothing");
  if (!stackData.empty() && static_cast<int>(stackData[0].RackPlace.size()) < MaxItem)
    engine::Log::Error(where + ": " + std::to_string(stackData[0].RackPlace.size()) + " RackPlace places for MaxItem " +
                       std::to_string(MaxItem) + "; items beyond the places are refused");
  // The shelf is filled before anyone is woken, so a cashier or customer started by
  // ActiveCustomerManager finds the restored goods.
  GenerateStackAtPrevValue();
  ActiveCustomerManager();
}

void Counter::GenerateStackAtPrevValue() {
  // Unusable, the counter has nothing to restore into and keeps the save as it is.
  if (!Usable()) {
    CheckMaxStatus();
    return;
  }
  // The counter stores the items on its shelf: never more than its places.
  const int places = static_cast<int>(std::min<size_t>(stackData[0].RackPlace.size(), std::numeric_limits<int>::max()));
  // The object's name is part of the key, so renaming the object leaves its saved count behind and
  // two counters of one name would share it. A saved 12 on 8 places is cut to 8.
  const int saved = GlobalData::GetIntClamped(GlobalData::_CounterData + gameObject()->name(), 0, places);
  restored_ = true;
  if (saved > 0) {
    Helper::StackData& shelf = stackData[0];
    DataHandler* catalogue = DataHandler::Instance.get();
    const engine::GameObject* prefab = catalogue ? catalogue->GetObjectAgainstType(AcceptType) : nullptr;
    const std::string where = "Counter on " + gameObject()->Path();
    for (int i = 0; i < saved; ++i) {
      if (engine::GameObject* guide = Guide.Get()) guide->SetActive(false);
      const size_t n = shelf.items.size();
      const engine::Transform* place = n < shelf.RackPlace.size() ? shelf.RackPlace[n].Get() : nullptr;
      if (!prefab || !place) {
        engine::Log::Error(where + ": restoring item " + std::to_string(i + 1) + " of " + std::to_string(saved) +
                           (prefab ? ": no RackPlace " + std::to_string(n) : ": no item template for the kind") +
                           "; the restore stops here");
        break;
      }
      engine::GameObject* item = world()->Instantiate(*prefab, place->position(), place->rotation());
      shelf.items.push_back(item);
      // The height is kept in step with the items, so three restored with an offsetY of 0.2 leave
      // it 0.6 higher, ready for the next delivery.
      shelf.distanceY += shelf.offsetY;
      item->transform()->SetParent(GeneratePosition.Get());
      // Such an item swaps its first child for its second when laid down; a restored one was not
      // dropped by anyone, so the swap is done here as PlaceOnShelf does it.
      if (PickupItems* pickup = item->GetComponent<PickupItems>(); pickup && pickup->changeShapeOnDrop) {
        engine::Transform* t = item->transform();
        if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
        if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(true);
        pickup->RestoreOriginalScale();
      }
      if (AcceptType == Helper::ItemType::ItemPackage)
        if (PackageItem* box = item->GetComponent<PackageItem>()) box->CloseBox();
    }
  }
  CheckMaxStatus();
}

void Counter::ActiveCustomerManager() {
  // Shop1 at step 5 keeps its spawner as it is, and from step 6 it is switched on; other shops do
  // not wait for the tutorial.
  if (GlobalData::currentStepNumber.get() > kCustomersAfterStep || ShopNumber != Helper::Shop::Shop1) ActiveManager();
  if (BillCounter* till = BillCounter::Instance.get()) till->CheckCashier();
  if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->CheckCashier();
}

void Counter::ActiveManager() {
  if (CustomerManager* spawner = game::ShopContext::Of(*world()).Shop(ShopNumber).spawner.Get())
    spawner->gameObject()->SetActive(true);
}

void Counter::SetRackPriority() {
  StoreManager* store = game::ShopContext::Of(*world()).Shop(ShopNumber).registry.Get();
  if (!store) return;
  // The package and drive-thru counters stand on no rack: nothing steers customers to them.
  if (store->PackageCounter.Get() == this || store->DriveThruCounter.Get() == this) return;
  if (CounterID < 0 || static_cast<size_t>(CounterID) >= store->itemRacks.size()) {
    engine::Log::Error("Counter on " + gameObject()->Path() + ": CounterID " + std::to_string(CounterID) +
                       " is not a rack of " + store->gameObject()->Path() + " (" +
                       std::to_string(store->itemRacks.size()) + " racks); no priority is set");
    return;
  }
  // The rack's priority is the number of items on it, so it has to be set again after the count
  // changes.
  store->itemRacks[static_cast<size_t>(CounterID)].priority = ItemCount();
}

void Counter::CheckMaxStatus() {
  if (engine::GameObject* marker = MaxObject.Get()) marker->SetActive(ItemCount() >= MaxItem);
}

void Counter::UpdateTargetPoisiton(float value) {
  Stack_Controller* player = stackController.Get();
  LerpManager* column = player ? player->lerpManager.Get() : nullptr;
  if (!column || !column->StartPoint || !column->Target || !column->EndPoint) return;
  const glm::vec3 base = column->StartPoint->position();
  const auto lower = [&](engine::Transform* point) {
    const float y = point->position().y;
    point->SetPosition({base.x, base.y >= y - value ? base.y : y - value, base.z});
  };
  lower(column->Target->transform());
  lower(column->EndPoint.Get());
}

void Counter::SaveCount() {
  // Before the restore the shelf is the scene's empty one, not what was saved.
  if (restored_) GlobalData::SetCounterData(gameObject()->name(), ItemCount());
}

void Counter::OnApplicationPause(bool) { SaveCount(); }
void Counter::OnApplicationQuit() { SaveCount(); }

void Counter::OnDisable() {
  // A deactivated object's routines are stopped by the engine; the guards follow.
  collecting_ = false;
  // Left set, this one would make StartCollectRoutine turn away later workers.
  isCollectRoutineRunning = false;
}

void Counter::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* body = other.gameObject();
  if (other.CompareTag("Player")) {
    // One unload per entry: a second entry while one runs replaces it.
    if (collecting_) StopRoutine(CollectItemRoutine);
    collecting_ = true;
    CollectItemRoutine = StartRoutine(CollectItem(body));
    return;
  }
  if (!other.CompareTag("Worker")) return;
  Worker* worker = body->GetComponent<Worker>();
  if (!worker) return;
  const Counter* target = worker->targetCounter.Get();
  // A worker without a target compares as -1. isWorkerTriger stays set until OnTriggerExit, so one
  // visit starts one unload even if the enter event repeats.
  if ((target ? target->CounterID : -1) != CounterID || worker->isWorkerTriger) return;
  worker->isWorkerTriger = true;
  // The target matched, but unloading also asks that the worker's own CounterID agree or that its
  // State be OnPackageCounter.
  if (worker->CounterID == CounterID || worker->State == Helper::WorkerState::OnPackageCounter) {
    worker->HaltAtStation();
    StartCollectRoutine(*worker);
  }
}

void Counter::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    // Stopping between items loses nothing, since an item is on the shelf and saved before the
    // routine waits.
    StopRoutine(CollectItemRoutine);
    collecting_ = false;
  } else if (other.CompareTag("Worker")) {
    if (Worker* worker = other.gameObject()->GetComponent<Worker>()) worker->isWorkerTriger = false;
  }
}

void Counter::StartCollectRoutine(Worker& worker) {
  if (isCollectRoutineRunning) return;
  isCollectRoutineRunning = true;
  unloadingWorker_ = &worker;
  CollectItemRoutineWorker = StartRoutine(CollectItemFromWorker(&worker));
}

void Counter::StopCollectRoutine() {
  // Called from the routine's own end as well; the runner ends it when it next suspends.
  StopRoutine(CollectItemRoutineWorker);
  isCollectRoutineRunning = false;
  unloadingWorker_.Reset();
}

// Final step of both unload routines. The parent, scale and look are settled before StackManager
// lays the item on the shelf, and SaveCount comes last so that the stored number includes it.
void Counter::PlaceOnShelf(engine::GameObject& item) {
  item.transform()->SetParent(GeneratePosition.Get());
  if (PickupItems* pickup = item.GetComponent<PickupItems>()) {
    if (pickup->decreasedSizeOnPickUp) pickup->RestoreOriginalScale();
    if (pickup->changeShapeOnDrop) {
      engine::Transform* t = item.transform();
      if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
      if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(true);
      pickup->RestoreOriginalScale();
    }
  }
  StackManager::Instance()->GenerateStackAtRack(&item, GeneratePosition.Get(), stackData, 0, Helper::WorldSpace::Local,
                                                Helper::AreaType::Rack);
  SaveCount();
}

engine::Routine Counter::CollectItem(engine::Ref<engine::GameObject> player) {
  engine::GameObject* carrier = player.Get();
  stackController = carrier ? carrier->GetComponent<Stack_Controller>() : nullptr;
  StackManager& manager = *StackManager::Instance();
  while (Usable()) {
    // The player may be gone after the wait, so the pile is fetched again on every pass.
    Stack_Controller* pile = stackController.Get();
    if (!pile || pile->stackData.empty() || !HasRoom()) break;
    // Only the top item counts: a different kind on top ends the unload even if fitting goods lie
    // below it.
    if (!TopOfKind(pile->stackData[0], AcceptType)) break;
    if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get()) ui->ShowPlayerMaxTag(false);
    // Pops the item and does the pile's bookkeeping: the column's resolution and entry, the
    // pile's height by the kind's spacing, the landing marker and top (UpdateTargetPoisiton),
    // stackCount. The trailing rate is set below, after the wait.
    engine::GameObject* item = manager.TakeItemFromPlayer(*pile, nullptr);
    if (!item) break;
    a = item;
    // A first delivery switches on the shop's customers even in Shop1's early tutorial steps,
    // where Start had left them alone.
    ActiveManager();
    PlaceOnShelf(*item);
    co_await engine::Seconds{kPlayerStepSeconds};

    SetRackPriority();
    if (Stack_Controller* still = stackController.Get())
      if (LerpManager* column = still->lerpManager.Get())
        column->RunTimeFollowSpeed = TrailingRates::CounterFromPlayer(still->stackCount);
    VibrateSelectionOfRegistry();
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
    if (GlobalData::DropItemTutorial.get() == 0) {
      // Unlike the sale stage in BillCounter, this one is set before MakeGameFlow, so the flow
      // sees 1. It also keeps later items from repeating the step.
      GlobalData::DropItemTutorial = 1;
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    }
  }
  // Reached when the run ends by itself: shelf full, pile empty or another kind on top. An exit
  // stops the routine before this point, and OnTriggerExit clears the flag instead.
  collecting_ = false;
  CheckMaxStatus();
  if (engine::GameObject* body = player.Get())
    if (PlayerMovement* movement = body->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
  GlobalEvents::InvokePackageTable();
  if (DinningSalePoint* dining = DinningsalePoint.Get()) dining->CallSaleItemFromCounter();
  // A hired drive-thru cashier never hears the player step in: the goods the player brings
  // must wake the window as a worker's do.
  if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get(); window && window->ItemStorage.Get() == this)
    window->CallSaleItemFromCounter();
}

engine::Routine Counter::CollectItemFromWorker(engine::Ref<Worker> worker) {
  // Four items take 0.5 + 4 x 0.25 = 1.5 seconds, since the last one is followed by a wait as
  // well, and the selling points are told after that.
  co_await engine::Seconds{kWorkerPauseSeconds};
  while (Usable() && HasRoom()) {
    Worker* carrier = worker.Get();
    Helper::StackData* tray = carrier ? &carrier->Data : nullptr;
    if (!tray) break;
    engine::GameObject* item = TopOfKind(*tray, AcceptType);
    peeker = item;
    if (!item) break;
    if (engine::GameObject* guide = Guide.Get()) guide->SetActive(false);
    // The item leaves the tray before it joins the shelf, so it is never counted in both.
    tray->items.pop_back();
    PlaceOnShelf(*item);
    // A worker's tray drops by its plain step whatever the kind.
    tray->distanceY = std::max(0.0f, tray->distanceY - tray->offsetY);
    tray->count = std::max(0, tray->count - 1);
    co_await engine::Seconds{kWorkerStepSeconds};
  }
  // The routine ends here by itself; the guard and handle are cleared for the next worker.
  isCollectRoutineRunning = false;
  unloadingWorker_.Reset();
  CollectItemRoutineWorker.Reset();
  // The selling points are told once per unload rather than per item, and also when the worker
  // brought nothing fitting.
  GlobalEvents::InvokePackageTable();
  if (DinningSalePoint* dining = DinningsalePoint.Get()) dining->CallSaleItemFromCounter();
  if (SalePoint* point = salePoint.Get()) point->CallSaleItemFromCounter();
  if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->CallSaleItemFromCounter();
  CheckMaxStatus();
  if (Worker* carrier = worker.Get()) {
    carrier->CheckWorkererCarryItems();
    // The errand is wiped before MakeDecision, so the worker chooses its next job as a free one
    // with no counter assigned.
    carrier->CounterID = -1;
    carrier->State = Helper::WorkerState::Free;
    carrier->MakeDecision();
  }
}
