/*
 * Produces items onto an output rack and hands them to the player or a worker who enters its
 * trigger. ProductionRoutine starts items one at a time, GenerateItems takes each through a chain
 * of tweens onto stackData[0], and the two unload routines take them off again.
 * CurrentItemProcduced counts items as they are started and ItemsOnRack those that have landed, so
 * the first runs ahead while an item is in the making. RefillOutput begins a new round, directly
 * or by calling an ItemTruck that starts the machine when it parks. The saved output must be
 * restored before production runs, because SaveOutput writes nothing until then.
 */
#include "game/production/Machine.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/LerpManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/production/ItemTruck.h"
#include "game/services/SoundManager.h"
#include "game/staff/Worker.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"

namespace {
constexpr float kProduceInterval = 0.75f;  // seconds between started items
constexpr float kFullWait = 2.0f;          // a full output waits this long before it reports
constexpr float kSlideSeconds = 0.1f;      // the new item to GeneratePosition
constexpr float kPlaceDelay = 0.1f;        // at GeneratePosition before the jump
// Ten times shorter than the 0.5 s jump, so about ten items can be in the air towards the player
// at once.
constexpr float kPlayerGiveInterval = 0.05f;
constexpr float kWorkerGiveInterval = 0.25f;
constexpr float kPlayerJumpSeconds = 0.5f;
constexpr float kTruckCallDelay = 1.5f;
constexpr int kTruckCallLimit = 9;  // more items than this out: the truck is not needed
}  // namespace

std::string Machine::Where() const { return "Machine on " + (gameObject() ? gameObject()->Path() : std::string("?")); }

// Hands out the address of the asset's own record, so a change to CurrentItemProcduced through it
// is seen by the next caller. A missing asset is logged once per machine, although the routines
// ask again on each pass; callers must handle nullptr.
Helper::MachineData* Machine::Data() {
  if (MachineObjectData* asset = MachineData.get()) return &asset->Data;
  if (!reportedNoData_) {
    reportedNoData_ = true;
    engine::Log::Error(Where() + ": MachineData is not set; the machine makes nothing");
  }
  return nullptr;
}

int Machine::ItemsOnRack() const { return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size()); }

void Machine::Start() {
  isActive = true;
  Manager = InstanceManager::instance.get();
  DataHandler* catalogue = DataHandler::Instance.get();
  if (!catalogue && Manager) catalogue = Manager->datamanager.Get();
  if (catalogue)
    ItemObject = catalogue->GetObjectAgainstType(itemType);
  else
    engine::Log::Error(Where() + ": there is no item catalogue (DataHandler); the machine makes nothing");
  if (stackData.empty()) engine::Log::Error(Where() + ": stackData is empty; the machine has no output rack");

  // Has to come before production: the first item started raises and saves the count, which must
  // already include the restored items.
  RestoreOutput();

  if (!isTruckNeedForItem) {
    StartProduction();
  } else if (!TruckWorking()) {
    // Machines of one shop call one after another, machineID seconds apart.
    Invoke("CallTheTruck", static_cast<float>(machineID), [this] { CallTheTruck(); });
  }
}

void Machine::RestoreOutput() {
  // Leaving here keeps restored_ false, which blocks SaveOutput and so protects the stored number
  // from being overwritten.
  Helper::MachineData* data = Data();
  // Without its data or its rack the machine has nothing to restore into, and keeps the save.
  if (!data || stackData.empty()) return;
  Helper::StackData& output = stackData[0];
  // The machine stores what its output holds, so never more than its places on the rack (its
  // capacity is not a bound here: the upgrade zone may raise it after this start).
  const int most = static_cast<int>(std::min<size_t>(output.RackPlace.size(), std::numeric_limits<int>::max()));
  // The key is built from the object's name: renaming the object loses its saved output, and two
  // machines with one name would read the same number. With 8 rack places, a saved 12 is read as
  // 8.
  const int saved = GlobalData::GetIntClamped(GlobalData::_MachineData + gameObject()->name(), 0, most);
  int restored = 0;
  for (; restored < saved; ++restored) {
    const size_t n = output.items.size();
    const engine::Transform* place = n < output.RackPlace.size() ? output.RackPlace[n].Get() : nullptr;
    if (!ItemObject || !place) {
      engine::Log::Error(
          Where() + ": restoring " + std::to_string(saved) + " items stopped at item " + std::to_string(restored) +
          (ItemObject ? " (no RackPlace " + std::to_string(n) + ")" : std::string(" (no item template)")));
      break;
    }
    engine::GameObject* item = world()->Instantiate(*ItemObject, place->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Restored items stand on their places at once, without tweens, and raise distanceY one
    // offsetY each so that the height matches the item list.
    output.items.push_back(item);
    output.distanceY += output.offsetY;
  }
  // The count follows what is really on the rack, so a save with more items than places does
  // not leave the machine believing it holds items it cannot give.
  data->CurrentItemProcduced = restored;
  restored_ = true;
}

bool Machine::TruckWorking() const {
  const ItemTruck* truck = Truck.Get();
  return truck && truck->TruckisWorking;
}

// ---- production ----------------------------------------------------------------------------------

void Machine::StartProduction() {
  // A second routine would raise the same count and start items twice as fast, so repeated calls
  // during production do nothing. This lets the truck, the unload routines and Start call it
  // freely.
  if (isProductionRunning) return;
  if (!Data()) return;
  isProductionRunning = true;
  production_ = StartRoutine(ProductionRoutine());
}

// Ends the routine at its current wait, so its closing lines do not run and the flag is cleared
// here. An item already begun by GenerateItems still reaches the rack, since its steps live in the
// tween manager and not in the routine.
void Machine::StopProduction() {
  StopRoutine(production_);
  isProductionRunning = false;
}

// Runs one round, from the present count up to MaxItemProduced, and then ends; a later
// StartProduction begins the next. From 0 with a maximum of 3, items start at 0, 0.75 and 1.5 s,
// the full count is noticed at 2.25 s, and the truck hears of it at 4.25 s.
engine::Routine Machine::ProductionRoutine() {
  while (true) {
    Helper::MachineData* data = Data();
    if (!data) break;
    if (data->CurrentItemProcduced < data->MaxItemProduced) {
      if (engine::GameObject* marker = MaxObject.Get(); marker && marker->activeSelf()) marker->SetActive(false);
      GenerateItems();
      // Counted at the start of making, not on landing, so the capacity test includes items still
      // on their way. The save therefore includes them too, and a restart puts them on the rack
      // finished.
      data->CurrentItemProcduced += 1;
      SaveOutput();
      co_await engine::Seconds{kProduceInterval};
      continue;
    }
    co_await engine::Seconds{kFullWait};
    // The truck counts this report only while parked and only for a machine it started at this
    // stop, so reporting after every round does not disturb it.
    if (ItemTruck* truck = Truck.Get()) truck->MachineFull(*this);
    isStackHasCapacity = false;
    if (engine::GameObject* marker = MaxObject.Get()) marker->SetActive(true);
    StopHum();
    break;
  }
  isProductionRunning = false;
  production_.Reset();
}

void Machine::GenerateItems() {
  // "On" shows the machine at work (its moving parts) while the item is being made; it
  // goes false again once the item is on the rack.
  if (engine::Animator* animator = MachineAnimator.Get()) animator->SetBool("On", true);
  engine::TweenManager& tweens = world()->tweens();
  engine::Ref<Machine> self(this);
  tweens
      .DelayedCall(TimeToProduceItem,
                   [self] {
                     Machine* machine = self.Get();
                     if (!machine || !machine->ItemObject || machine->stackData.empty()) return;
                     Helper::StackData& output = machine->stackData[0];
                     // This index only picks where the hidden item is created. The item joins the
                     // rack's list in GenerateStackAtRack, which picks the place again from the
                     // items there at that moment.
                     const size_t n = output.items.size();
                     const engine::Transform* place = n < output.RackPlace.size() ? output.RackPlace[n].Get() : nullptr;
                     if (!place) {
                       engine::Log::Error(machine->Where() + ": no RackPlace " + std::to_string(n) +
                                          " for a new item; it is not made");
                       return;
                     }
                     engine::World* world = machine->world();
                     engine::GameObject* item =
                         world->Instantiate(*machine->ItemObject, place->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                     item->SetActive(false);
                     const engine::Transform* out =
                         machine->GeneratePosition ? machine->GeneratePosition.Get() : machine->transform();
                     engine::Ref<engine::GameObject> made(item);
                     world->tweens().Move(item->transform(), out->position(), kSlideSeconds).OnComplete([self, made] {
                       Machine* m = self.Get();
                       engine::GameObject* it = made.Get();
                       if (!m || !it) return;
                       m->StartHum();
                       it->SetActive(true);
                       m->world()
                           ->tweens()
                           .DelayedCall(kPlaceDelay,
                                        [self, made] {
                                          Machine* mm = self.Get();
                                          engine::GameObject* placed = made.Get();
                                          if (!mm || !placed) return;
                                          // The new item has no parent, so Global with
                                          // AreaType::Machine sends it to the place's world
                                          // position. GeneratePosition may be null here, as that
                                          // call does not read it.
                                          StackManager::Instance()->GenerateStackAtRack(
                                              placed, mm->GeneratePosition.Get(), mm->stackData, 0,
                                              Helper::WorldSpace::Global, Helper::AreaType::Machine);
                                          if (engine::Animator* animator = mm->MachineAnimator.Get())
                                            animator->SetBool("On", false);
                                          mm->StopHum();
                                        })
                           .SetTarget(engine::Ref<engine::Object>(it));
                     });
                   })
      .SetTarget(engine::Ref<engine::Object>(gameObject()));
}

void Machine::StartHum() {
  if (MachineSound.empty()) return;
  if (engine::Audio* audio = world()->GetModule<engine::Audio>())
    if (!audio->IsPlaying(MachineSound)) audio->Play(MachineSound);
}

void Machine::StopHum() {
  if (MachineSound.empty()) return;
  if (engine::Audio* audio = world()->GetModule<engine::Audio>()) audio->Stop(MachineSound);
}

// ---- the truck -----------------------------------------------------------------------------------

void Machine::RefillOutput() {
  if (isTruckNeedForItem)
    CallTheTruck();
  else
    StartProduction();
}

void Machine::CallTheTruck() {
  Invoke("DelayCallTheTruck", kTruckCallDelay, [this] { DelayCallTheTruck(); });
}

// Runs after the delay, so it judges the rack and the trucks as they are then: with 9 items out
// the truck is still called, with 10 it is not. A busy truck gets the request noted for its return
// instead of a second dispatch.
void Machine::DelayCallTheTruck() {
  if (ItemsOnRack() > kTruckCallLimit) return;
  ItemTruck* truck = Truck.Get();
  if (!truck) {
    engine::Log::Error(Where() + ": Truck is not set; the machine cannot call for supplies");
    return;
  }
  if (needTruckInstant) {
    if (truck->TruckisWorking) {
      truck->TruckWorkingOnExit(machineID);
      return;
    }
  } else {
    // The shop's truck (the per-shop table's) decides; a machine of no known shop asks its own.
    bool shopTruckWorking = truck->TruckisWorking;
    const game::ShopContext& context = game::ShopContext::Of(*world());
    if (const game::ShopContext::RegistryFacts* shop = context.FactsOf(storeManager.id())) {
      const ItemTruck* shopTruck = context.Shop(shop->shop).truck.Get();
      // For a known shop this replaces the answer of the machine's own truck; a shop with no truck
      // in the table counts as free.
      shopTruckWorking = shopTruck && shopTruck->TruckisWorking;
      if (shopTruckWorking)
        engine::Log::Info("Machine " + std::to_string(static_cast<int>(shop->shop)) + " truck is working");
    }
    if (shopTruckWorking) {
      // Noted on the machine's own truck even when another one is busy. The busy truck finds the
      // note at its exit if this truck is its SecondTruck, and a truck that holds its own note
      // serves itself.
      truck->TruckWorkingOnExit(machineID);
      return;
    }
  }
  // The truck may never have run Start when it is shown here; UnLoadItemByTruck makes up for that
  // by fetching its follower through Start.
  truck->gameObject()->SetActive(true);
  truck->UnLoadItemByTruck(machineID);
}

// Asked by a truck just home with a noted request. It uses the same limit of 9 as
// DelayCallTheTruck, so both agree on when a trip is worthwhile, and a machine already producing
// or filled to its maximum does not cause one.
bool Machine::WaitsForSupplies() {
  const Helper::MachineData* data = Data();
  return data && isTruckNeedForItem && !isProductionRunning && gameObject()->activeInHierarchy() &&
         ItemsOnRack() <= kTruckCallLimit && data->CurrentItemProcduced < data->MaxItemProduced;
}

bool Machine::CheckSaleCondition(engine::GameObject* obj) const {
  (void)obj;  // a machine gives to any pile, whatever lies on top
  return true;
}

// ---- unloading -----------------------------------------------------------------------------------

bool Machine::FirstCounterUnlocked() const {
  const game::ShopContext::RegistryFacts* shop = game::ShopContext::Of(*world()).FactsOf(storeManager.id());
  const engine::GameObject* counter = shop ? shop->firstCounter.Get() : nullptr;
  return counter && counter->activeInHierarchy();
}

void Machine::ShowPlayerMaxTag(bool show) const {
  if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get()) ui->ShowPlayerMaxTag(show);
}

void Machine::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || isPlayerUnloadRunning || !FirstCounterUnlocked()) return;
  isPlayerUnloadRunning = true;
  playerUnload_ = StartRoutine(PlayerUnloadRoutine(other.gameObject()));
}

void Machine::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    // The routine is cut at its wait and cannot clear its own flag; left raised, it would make
    // OnTriggerEnter refuse the next visit.
    StopRoutine(playerUnload_);
    isPlayerUnloadRunning = false;
  } else if (other.CompareTag("Worker")) {
    // Ends the visit: until this is cleared, OnTriggerStay passes over the worker.
    if (Worker* worker = other.gameObject()->GetComponent<Worker>()) worker->isWorkerTriger = false;
  }
}

engine::Routine Machine::PlayerUnloadRoutine(engine::Ref<engine::GameObject> player) {
  isStackHasCapacity = true;
  if (ItemsOnRack() == 0) {
    // The refill is asked for now, and clearing the flag keeps the end of the routine from asking
    // a second time. The loop below then ends on its first test, as no item has landed yet.
    isStackHasCapacity = false;
    RefillOutput();
  }
  while (true) {
    // Looked up again on every pass, since the player, the pile or the data may have gone during
    // the wait.
    engine::GameObject* carrier = player.Get();
    Stack_Controller* pile = carrier ? carrier->GetComponent<Stack_Controller>() : nullptr;
    Helper::MachineData* data = Data();
    if (!pile || !data || ItemsOnRack() == 0 || pile->stackCount >= pile->CheckMaxStack) break;
    data->CurrentItemProcduced -= 1;
    SaveOutput();
    StackManager::Instance()->SaleStackToPlayer(carrier, stackData, Helper::WorldSpace::Global, kPlayerJumpSeconds);
    // Read after the transfer, so the rate fits the new size: a pile growing from 2 to 3 drops
    // from 15 to 12.
    if (LerpManager* column = pile->lerpManager.Get())
      column->RunTimeFollowSpeed = TrailingRates::MachineToPlayer(pile->stackCount);
    if (PlayerMovement* movement = carrier->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
    if (engine::GameObject* marker = MaxObject.Get(); marker && marker->activeSelf()) marker->SetActive(false);
    if (UIManager* ui = game::ShopContext::Of(*world()).Interface().Get(); ui && ui->PlayerMaxTagShown())
      ui->ShowPlayerMaxTag(false);
    co_await engine::Seconds{kPlayerGiveInterval};
    if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
    if (GlobalData::CollectItemTutorial == 0) {
      GlobalData::CollectItemTutorial = 1;
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    }
  }
  if (isStackHasCapacity) {
    isStackHasCapacity = false;
    RefillOutput();
  }
  if (engine::GameObject* carrier = player.Get())
    if (Stack_Controller* pile = carrier->GetComponent<Stack_Controller>())
      ShowPlayerMaxTag(pile->stackCount >= pile->CheckMaxStack);
  isPlayerUnloadRunning = false;
  playerUnload_.Reset();
}

void Machine::OnTriggerStay(engine::Collider& other) {
  if (!other.CompareTag("Worker")) return;
  Worker* worker = other.gameObject()->GetComponent<Worker>();
  // A worker sent to another machine is not halted here. One who arrives while a colleague is
  // being served is not marked yet, so a later call can still serve him.
  if (!worker || worker->isWorkerTriger || isWorkerUnloadRunning || worker->MachineID != machineID) return;
  // Marked before the state is looked at, so a worker on other business is examined once per
  // visit.
  worker->isWorkerTriger = true;
  if (worker->State != Helper::WorkerState::OnSaleCounter && worker->State != Helper::WorkerState::OnPackageCounter)
    return;
  worker->HaltAtStation();
  // Must be raised before the routine starts, which gives up at once when it finds the flag down.
  isWorkerUnloadRunning = true;
  workerUnload_ = StartRoutine(WorkerUnloadRoutine(worker));
}

engine::Routine Machine::WorkerUnloadRoutine(engine::Ref<Worker> worker) {
  if (!isWorkerUnloadRunning) co_return;
  isStackHasCapacity = true;
  if (ItemsOnRack() == 0) {
    isStackHasCapacity = false;
    RefillOutput();
  }
  while (true) {
    Worker* carrier = worker.Get();
    Helper::MachineData* data = Data();
    if (!carrier || !data || ItemsOnRack() == 0 || carrier->Data.count >= carrier->MaxStack) break;
    data->CurrentItemProcduced -= 1;
    SaveOutput();
    StackManager::Instance()->SaleStackToPlayer(carrier->gameObject(), stackData, Helper::WorldSpace::Global,
                                                kPlayerJumpSeconds);
    carrier->CheckWorkererCarryItems();
    co_await engine::Seconds{kWorkerGiveInterval};
  }
  // After an empty rack this can ask for a refill a second time; StartProduction ignores the
  // repeat while it is producing.
  if (Helper::MachineData* data = Data(); data && data->CurrentItemProcduced < data->MaxItemProduced) RefillOutput();
  isWorkerUnloadRunning = false;
  workerUnload_.Reset();
  // The worker was halted on arrival, so he is sent on even when he got nothing; his state picks
  // the counter he walks to.
  if (Worker* carrier = worker.Get()) {
    if (carrier->State == Helper::WorkerState::OnPackageCounter)
      carrier->MoveTowardPackageCounter();
    else
      carrier->MoveTowardCounter();
  }
}

// ---- saving --------------------------------------------------------------------------------------

void Machine::SaveOutput() {
  // Before the restore the working copy holds the asset's count, not this machine's.
  if (!restored_) return;
  if (Helper::MachineData* data = Data()) GlobalData::SetMachineData(gameObject()->name(), data->CurrentItemProcduced);
}

// Clears the three flags and handles together, as a flag left raised would block production or
// unloading once the machine is enabled again.
void Machine::OnDisable() {
  isProductionRunning = false;
  isPlayerUnloadRunning = false;
  isWorkerUnloadRunning = false;
  production_.Reset();
  playerUnload_.Reset();
  workerUnload_.Reset();
}

void Machine::OnApplicationPause(bool /*paused*/) { SaveOutput(); }

void Machine::OnApplicationQuit() { SaveOutput(); }
