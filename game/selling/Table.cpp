/*
 * Takes a table through its cycle: seats are given out, goods are laid down, the guests eat and
 * leave, and the litter is cleared. AssignTable and SeatReached bring customers in, and
 * PlaceOnTable ends in TableProcessStart, which lets CustomerOnTable begin once the table is full.
 * That routine ends in DeseatTheTable, which leaves the heap the trigger handlers look for before
 * CollectGarbage starts. FinishClearing then resets the table for the next guests. Two bool guards
 * keep one meal and one clearing running at a time, and the routines look up customers and
 * collectors again after waiting.
 */
#include "game/selling/Table.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/core/ShopContext.h"
#include "game/economy/CashGenerator.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/production/PackageItem.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DriveThruSalePoint.h"
#include "game/selling/SalePoint.h"
#include "game/selling/TableManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"
#include "game/tutorial/GameFlowManager.h"

namespace Helper {

void Chairs::Reflect(engine::Reflector& r) {
  r.Field("Chair", Chair);
  r.Field("isEmpty", isEmpty);
  r.Field("RotationAtY", RotationAtY);
  r.Field("DefaultAtY", DefaultAtY);
}

}  // namespace Helper

namespace {

constexpr float kPlayerJumpSeconds = 0.5f;  // a garbage unit flying onto the player's pile
// The heap rule of clearing works in percent of a hundred units.
constexpr float kPercentScale = 100.0f;
constexpr float kPercentStep = 0.25f;
constexpr float kFirstPercentage = 0.75f;

// Goods that were sold still wait on the shelves: the sale points look again now that a
// collector may have made room for customers.
void WakeSalePoints() {
  if (SalePoint* point = SalePoint::Instance.get()) point->CallSaleItemFromCounter();
  if (DriveThruSalePoint* window = DriveThruSalePoint::Instance.get()) window->CallSaleItemFromCounter();
}

}  // namespace

void Table::Reflect(engine::Reflector& r) {
  r.Field("GarbageType", GarbageType);
  r.Field("TableID", TableID);
  r.Field("TableItemsStack", TableItemsStack);
  r.Field("Chairs", Chairs);
  r.Field("CurrentSeat", CurrentSeat);
  r.Field("TipCounter", TipCounter);
  r.Field("Garbage", Garbage);
  r.Field("Percentage", Percentage);
  r.Field("collectTime", collectTime);
  r.Field("MaximumGarbage", MaximumGarbage, ranges::kPool);
  r.Field("NeedCleaner", NeedCleaner);
  r.Field("isEmpty", isEmpty);
}

// Reports gaps in the scene's content once and changes nothing. The code that uses these parts
// copes with the gaps itself: AssignTable passes over a seat without an object, and
// CustomerOnTable pays no tips without a pile.
void Table::Start() {
  const std::string where = "Table on " + gameObject()->Path();
  if (TableItemsStack.empty() || !TableItemsStack[0].parent)
    engine::Log::Error(where + ": TableItemsStack/0 has no parent; goods and garbage have nowhere to lie");
  for (size_t i = 0; i < Chairs.size(); ++i)
    if (!Chairs[i].Chair)
      engine::Log::Error(where + ": Chairs/" + std::to_string(i) + " has no Chair; no customer can sit there");
  const engine::GameObject* tips = TipCounter.Get();
  if (!tips || !tips->GetComponent<CashGenerator>())
    engine::Log::Error(where + ": TipCounter has no CashGenerator; the tips of this table are lost");
}

void Table::OnDisable() {
  // The engine ends a hidden table's routines; the guards follow.
  CustomerOnTableRoutine = false;
  CustomerOnTableRoutineHandle.Reset();
  // Left true, this flag would turn away every later StartCollectGarbageRoutine, since the routine
  // that normally clears it has ended.
  CollectGarbageRoutine = false;
  CollectGarbageRoutineHandle.Reset();
  workersInZone_.clear();
}

void Table::SetManager(TableManager* manager) { manager_ = manager; }
TableManager* Table::Manager() const { return manager_.Get(); }

// The pointer leads into TableItemsStack, so the routines ask for it again after a wait instead of
// keeping it.
Helper::StackData* Table::Top(const char* what) {
  if (!TableItemsStack.empty()) return &TableItemsStack[0];
  engine::Log::Error("Table on " + gameObject()->Path() + ": " + what + ": no TableItemsStack");
  return nullptr;
}

// ---- seats ---------------------------------------------------------------------------------------

engine::Transform* Table::AssignTable() {
  if (!isEmpty) return nullptr;
  for (size_t i = 0; i < Chairs.size(); ++i) {
    Helper::Chairs& chair = Chairs[i];
    if (!chair.isEmpty) continue;
    engine::GameObject* seat = chair.Chair.Get();
    if (!seat) continue;  // reported on start
    Current = static_cast<int>(i);
    chair.isEmpty = false;
    // The table counts as taken as soon as its last chair is promised, before that customer
    // arrives. With two chairs, giving out index 0 leaves isEmpty true and giving out index 1
    // makes it false.
    if (i + 1 == Chairs.size()) isEmpty = false;
    return seat->transform();
  }
  return nullptr;
}

void Table::SeatReached(CustomerMovement& customer) {
  const int chair = customer.CurrentChairNumber;
  const bool known = chair >= 0 && static_cast<size_t>(chair) < Chairs.size();
  // A chair number outside the list gives no seat object, and the customer's walking goal is used
  // as the seat instead.
  engine::GameObject* chairObject = known ? Chairs[static_cast<size_t>(chair)].Chair.Get() : nullptr;
  engine::Transform* seat = chairObject ? chairObject->transform() : customer.Goal.Get();
  // It arrived within reach of the seat; it sits on it, facing the table.
  if (engine::NavMeshAgent* agent = customer.agent.Get(); agent && seat && agent->isActiveAndEnabled())
    agent->Warp(seat->position());
  customer.CurrentState = Helper::AIState::Eating;
  customer.CheckState();
  // Its happy face shows while it eats (CustomerOnTable), not while it waits for company.
  if (engine::GameObject* happy = customer.HappyEmoji.Get()) happy->SetActive(false);
  if (TableManager* manager = Manager())
    manager->PlaceItemStackOnTable(customer, *this);
  else {
    engine::Log::Error("Table on " + gameObject()->Path() + " is listed by no TableManager; " +
                       customer.gameObject()->Path() + " sits at it with its goods");
    // Without a manager no goods are laid down, so the customer is entered here and the meal is
    // tried at once; otherwise the seat count could never be reached.
    Customers.push_back(&customer);
    TableProcessStart();
  }
}

void Table::StartPlaceOnTable(CustomerMovement& customer) { StartRoutine(PlaceOnTable(&customer)); }

// Takes a Ref because the customer may be destroyed during a wait; the raw pointer is fetched
// again after each one.
engine::Routine Table::PlaceOnTable(engine::Ref<CustomerMovement> customer) {
  CustomerMovement* c = customer.Get();
  int n = c ? c->OrderAmount : 0;
  // The order size is added now because CustomerOnTable counts OrderAmount down to 0 during the
  // meal. Two customers with orders of 2 and 3 leave 5 units to clear.
  MaximumGarbage += n;
  // What it bought is carried as shopping bags; the goods themselves come out on the table.
  if (c)
    for (const engine::Ref<engine::GameObject>& bag : c->ShoppingBag)
      if (engine::GameObject* b = bag.Get()) b->SetActive(false);
  while (n > 0) {
    co_await engine::Seconds{kPlaceSeconds};
    c = customer.Get();
    Helper::StackData* top = Top("PlaceOnTable");
    // Running out of goods, or losing the customer, ends the laying early but still reaches
    // TableProcessStart below, so the other guests are not held up by it.
    if (!c || !top || c->Data.empty() || c->Data[0].items.empty()) break;
    Helper::StackData& carried = c->Data[0];
    engine::GameObject* item = carried.items.back().Get();
    carried.items.pop_back();
    carried.count = std::max(0, carried.count - 1);
    if (item) {
      engine::Transform* surface = top->parent.Get();
      item->transform()->SetParent(surface);
      item->SetActive(true);
      StackManager::Instance()->GenerateStack(item, surface, TableItemsStack, 0, Helper::WorldSpace::Local);
    }
    n -= 1;
  }
  if ((c = customer.Get())) c->CheckCustomerCarryItems();
  TableProcessStart();
}

// ---- the meal ------------------------------------------------------------------------------------

void Table::TableProcessStart() {
  // A full set of chairs given out is not enough, since guests may still be walking: with four
  // chairs and three entries in Customers the meal waits. The guard matters because each guest's
  // PlaceOnTable ends with this call.
  if (isEmpty || Customers.size() != Chairs.size() || CustomerOnTableRoutine) return;
  StartCustomerOnTableRoutine();
}

void Table::StartCustomerOnTableRoutine() {
  if (CustomerOnTableRoutine) return;
  // Set before the routine is started, because the routine clears the flag itself when it ends.
  CustomerOnTableRoutine = true;
  CustomerOnTableRoutineHandle = StartRoutine(CustomerOnTable());
}

// Ends the meal without sending anyone away: Customers keeps its entries, so a later
// TableProcessStart begins again with the first of them.
void Table::StopCustomerOnTableRoutine() {
  StopRoutine(CustomerOnTableRoutineHandle);
  CustomerOnTableRoutine = false;
}

// Guests eat one after another, not together. A guest with two items takes 1 s before, 2 s eating
// and 1 s after, 4 s in all, and leaves 10 tips.
engine::Routine Table::CustomerOnTable() {
  CashGenerator* pile = TipCounter ? TipCounter->GetComponent<CashGenerator>() : nullptr;
  for (size_t i = 0; i < Customers.size(); ++i) {
    // The handle is copied so that this guest stays the same one across the waits, whatever
    // happens to the list meanwhile.
    const engine::Ref<CustomerMovement> seated = Customers[i];
    CustomerMovement* c = seated.Get();
    if (!c) continue;
    currentCustomer = seated;
    if (engine::GameObject* happy = c->HappyEmoji.Get()) happy->SetActive(true);
    co_await engine::Seconds{kEatSeconds};
    while ((c = seated.Get()) && c->OrderAmount > 0) {
      Helper::StackData* top = Top("CustomerOnTable");
      // The table top is one shared stack, so a guest eats whatever lies uppermost, not
      // necessarily its own goods. An empty stack ends its meal even if OrderAmount is not yet 0.
      if (!top || top->items.empty()) break;
      const engine::Ref<engine::GameObject> item = top->items.back();
      top->items.pop_back();
      top->count = std::max(0, top->count - 1);
      // Keeps the stack's height in step with what is left: 0.6 with an offset of 0.2 becomes 0.4.
      // It stops at 0 so that rounding cannot push it below the surface.
      top->distanceY = std::max(0.0f, top->distanceY - top->offsetY);
      if (pile)
        for (int tip = 0; tip < kTipsPerItem; ++tip) pile->AddCash(1);
      co_await engine::Seconds{kEatSeconds};
      if ((c = seated.Get())) c->OrderAmount -= 1;
      // The item left the stack before the wait but stays visible while it is being eaten, and
      // goes only now.
      if (engine::GameObject* eaten = item.Get()) world()->Destroy(eaten);
    }
    co_await engine::Seconds{kEatSeconds};
    if ((c = seated.Get()))
      if (engine::GameObject* happy = c->HappyEmoji.Get()) happy->SetActive(false);
  }
  // No wait may come between clearing this guard and DeseatTheTable, which empties Customers. In
  // such a gap TableProcessStart would still find a full table and start a second meal for the
  // same guests.
  CustomerOnTableRoutine = false;
  CustomerOnTableRoutineHandle.Reset();
  currentCustomer.Reset();
  DeseatTheTable();
}

void Table::DeseatTheTable() {
  const InstanceManager* registry = InstanceManager::instance.get();
  CustomerManager* shared = registry ? registry->customerManager.Get() : nullptr;
  for (const engine::Ref<CustomerMovement>& ref : Customers) {
    CustomerMovement* c = ref.Get();
    if (!c) continue;
    currentCustomer = ref;
    // Out through its own shop's door: the shared registry's spawner is the first shop's.
    CustomerManager* own = c->customerManager.Get() ? c->customerManager.Get() : shared;
    engine::Transform* exit = own ? own->SpawnPoint.Get() : nullptr;
    c->Goal = exit;
    c->Table.Reset();
    c->CustomerCurrentStep = Helper::CurrentStep::OnExit;
    // The agent has to be enabled before WalkTo is called further down, as a disabled one cannot
    // steer the customer to the door.
    if (engine::NavMeshAgent* agent = c->agent.Get(); agent && !agent->enabled()) agent->SetEnabled(true);
    if (!c->Data.empty() && c->Data[0].count > 0) {
      // Goods it did not eat (a repeat buyer carries two orders) go with the meal.
      if (engine::Transform* holder = c->Data[0].parent.Get())
        for (engine::Transform* child : holder->children()) world()->Destroy(child->gameObject());
      c->Data[0].items.clear();
      c->Data[0].count = 0;
    }
    if (exit) {
      c->WalkTo(exit->position());
    } else {
      engine::Log::Error("Table on " + gameObject()->Path() + ": " + c->gameObject()->Path() +
                         " has no CustomerManager with a SpawnPoint to leave by");
      c->CurrentState = Helper::AIState::Running;
      c->CheckState();
    }
    // Its payment did not send the next customer in while it sat here; its leaving does.
    if (own) own->DelayReUse(nullptr);
  }
  // The guests are gone from the list, but the chairs and the table stay marked as taken until
  // FinishClearing, so nobody is seated among the litter.
  Customers.clear();
  currentCustomer.Reset();
  RotateChairs();
}

// The targets are fixed angles from the content, not steps added to the present angle, so repeated
// calls do not turn a chair further and further.
void Table::TurnChairs(bool aside) {
  engine::TweenManager& tweens = world()->tweens();
  for (const Helper::Chairs& chair : Chairs)
    if (engine::GameObject* seat = chair.Chair.Get())
      tweens.Rotate(seat->transform(), glm::vec3(0.0f, aside ? chair.RotationAtY : chair.DefaultAtY, 0.0f),
                    kTurnSeconds);
}

void Table::RotateChairs() {
  // A heap that is already there, such as one set in the scene, is kept instead of a second being
  // laid on top. Garbage is also what OnTriggerStay and WantsCleaner read as the sign of a table
  // that has been left.
  if (!Garbage) {
    DataHandler* catalogue = DataHandler::Instance.get();
    const engine::GameObject* heap = catalogue ? catalogue->GetObjectAgainstType(GarbageType) : nullptr;
    Helper::StackData* top = Top("RotateChairs");
    engine::Transform* surface = top ? top->parent.Get() : nullptr;
    if (heap && surface) Garbage = world()->Instantiate(*heap, surface);
  }
  TurnChairs(true);
  Invoke("NeedCleaner", kCleanerAfter, [this] { NeedCleaner = true; });
}

void Table::ResetChairToDefault() { TurnChairs(false); }

// Both levels must be reset together: AssignTable gives up at once when the table's flag is false,
// and finds no seat when the chairs' flags are.
void Table::PutEmptyFlagOnTable() {
  for (Helper::Chairs& chair : Chairs) chair.isEmpty = true;
  isEmpty = true;
}

// ---- clearing ------------------------------------------------------------------------------------

bool Table::WantsCleaner() const {
  return NeedCleaner && Garbage && MaximumGarbage > 0 && isNotWorker && gameObject()->activeInHierarchy();
}

bool Table::HasInZone(const Worker& worker) const {
  for (const engine::Ref<Worker>& inside : workersInZone_)
    if (inside.Get() == &worker) return true;
  return false;
}

// Acts on staying, not on entering, so a player already standing here is taken up as soon as the
// heap appears or the carried pile becomes suitable. The routine flag stops the repeated calls
// from starting more clearings.
void Table::OnTriggerStay(engine::Collider& other) {
  if (!other.CompareTag("Player") || CollectGarbageRoutine) return;
  // Only a table its customers have left is cleared: while they eat, their goods are not
  // garbage yet and their chairs are not free.
  if (!Garbage) return;
  const TableManager* manager = Manager();
  // With 0 units left the pool does not matter: CollectGarbage skips its loop and goes straight on
  // to FinishClearing.
  if (MaximumGarbage > 0 && (!manager || manager->PoolCount() == 0)) {
    if (!reportedDryPool_)
      engine::Log::Error("Table on " + gameObject()->Path() + ": the garbage pool of " +
                         (manager ? manager->gameObject()->Path() : std::string("(no TableManager)")) + " is empty; " +
                         std::to_string(MaximumGarbage) + " units stay on the table");
    reportedDryPool_ = true;
    return;
  }
  engine::GameObject* body = other.gameObject();
  Stack_Controller* player = body->GetComponent<Stack_Controller>();
  if (!player || player->stackData.empty()) return;
  const Helper::StackData& pile = player->stackData[0];
  engine::GameObject* top = pile.items.empty() ? nullptr : pile.items.back().Get();
  PlayerPeeker = top;
  const PickupItems* kind = top ? top->GetComponent<PickupItems>() : nullptr;
  // Garbage may go onto an empty pile or onto other garbage. A player with any other goods on top
  // is refused, which keeps the two from mixing.
  if (top && (!kind || kind->ItemType != Helper::ItemType::Garbage)) return;
  engine::Log::Info("Starting Garbage Courentine");
  // Must be true before the routine starts, because its loop tests it before taking the first
  // unit.
  isCleaner = true;
  StartCollectGarbageRoutine(*body);
}

void Table::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Worker")) return;
  Worker* worker = other.gameObject()->GetComponent<Worker>();
  if (!worker) return;
  // Recorded even when the worker has not claimed this table, so that a claim made while it stands
  // here can find it through HasInZone. The check keeps a worker from being listed twice.
  if (!HasInZone(*worker)) workersInZone_.push_back(worker);
  ServeWorker(*worker);
}

void Table::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) {
    isCleaner = false;
    return;
  }
  if (!other.CompareTag("Worker")) return;
  Worker* worker = other.gameObject()->GetComponent<Worker>();
  if (!worker) return;
  std::erase_if(workersInZone_, [worker](const engine::Ref<Worker>& w) { return !w.Get() || w.Get() == worker; });
  // A worker who merely passes through, with another table's number, must not stop the clearing
  // that is going on here.
  if (worker->TableNumber == TableID) isCleaner = false;
}

// The result is false just for a worker whose TableNumber is another table's. One that belongs
// here but has nothing to clear is sent on to the trash bin, so it does not stay standing at the
// table.
bool Table::ServeWorker(Worker& worker) {
  if (worker.TableNumber != TableID) return false;
  if (!isEmpty && Garbage && worker.State == Helper::WorkerState::OnTable) {
    worker.HaltAtStation();
    if (MaximumGarbage > 0) {
      isCleaner = true;
      StartCollectGarbageRoutine(*worker.gameObject());
      return true;
    }
  }
  worker.MoveTowardTrash();
  return true;
}

void Table::StartCollectGarbageRoutine(engine::GameObject& collector) {
  if (CollectGarbageRoutine) return;
  CollectGarbageRoutine = true;
  CollectGarbageRoutineHandle = StartRoutine(CollectGarbage(&collector));
}

void Table::StopCollectGarbageRoutine() {
  StopRoutine(CollectGarbageRoutineHandle);
  CollectGarbageRoutine = false;
}

engine::Routine Table::CollectGarbage(engine::Ref<engine::GameObject> collector) {
  TableManager* manager = Manager();
  std::vector<Helper::StackData>* pool = manager ? &manager->GetGarbageStack() : nullptr;
  if (!manager)
    engine::Log::Error("Table on " + gameObject()->Path() +
                       " is listed by no TableManager: it has no garbage to hand out");
  // Read once at the start, since the collector may be gone by the time the loop ends.
  const bool byPlayer = collector.Get() && collector.Get()->CompareTag("Player");
  StackManager& transfers = *StackManager::Instance();
  // The conditions are tested again after every unit, so leaving the zone or an empty pool stops
  // the clearing between units, with the rest still counted in MaximumGarbage.
  while (MaximumGarbage > 0 && isCleaner && pool && !pool->empty() && !(*pool)[0].items.empty()) {
    engine::GameObject* body = collector.Get();
    Helper::StackData* top = Top("CollectGarbage");
    engine::Transform* surface = top ? top->parent.Get() : nullptr;
    engine::GameObject* unit = (*pool)[0].items.back().Get();
    if (!body || !surface || !unit) break;
    if (byPlayer) {
      if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
      VibrateSelectionOfRegistry();
      unit->transform()->SetParent(nullptr);
      // Pool units can lie anywhere, so the unit is first put at the table top; its flight to the
      // player then starts from there.
      unit->transform()->SetPosition(surface->position());
      unit->SetActive(true);
      Stack_Controller* player = body->GetComponent<Stack_Controller>();
      // The follow speed is chosen from what the player carries before this unit is added.
      if (LerpManager* column = player ? player->lerpManager.Get() : nullptr)
        column->RunTimeFollowSpeed = TrailingRates::TableGarbageToPlayer(player->CarriedCount());
      transfers.SaleStackToPlayer(body, *pool, Helper::WorldSpace::Global, kPlayerJumpSeconds);
      if (PlayerMovement* movement = body->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
    } else {
      unit->transform()->SetParent(surface, false);
      unit->transform()->SetLocalPosition(glm::vec3(0.0f));
      unit->SetActive(true);
      transfers.SaleStackToPlayer(body, *pool, Helper::WorldSpace::Global, kPlayerJumpSeconds);
    }
    MaximumGarbage -= 1;
    // A big table (more than 75 units) sheds a heap part when it falls to the threshold,
    // and is then clean.
    if (MaximumGarbage == static_cast<int>(std::lround(Percentage * kPercentScale))) {
      PackageItem* parts = Garbage ? Garbage->GetComponent<PackageItem>() : nullptr;
      if (parts && count >= 0 && static_cast<size_t>(count) < parts->items.size())
        if (engine::GameObject* part = parts->items[static_cast<size_t>(count)].Get()) part->SetActive(false);
      MaximumGarbage = 0;
      count += 1;
      Percentage -= kPercentStep;
    }
    co_await engine::Seconds{kCollectSeconds};
  }
  // The guard is dropped before the early return below, so a collector who comes back can go on
  // with the units that are left.
  CollectGarbageRoutine = false;
  CollectGarbageRoutineHandle.Reset();
  if (MaximumGarbage > 0) co_return;  // the collector walked off or the pool ran dry

  // Comes before the collector is looked up, so the table is freed even if whoever cleared it no
  // longer exists.
  FinishClearing();
  engine::GameObject* body = collector.Get();
  if (!body) co_return;
  if (Worker* worker = body->GetComponent<Worker>(); worker && !byPlayer) {
    isNotWorker = true;
    // The claim ends here; the worker's next decision must not free the table again.
    worker->targetTable.Reset();
    worker->MoveTowardTrash();
    WakeSalePoints();
    worker->CheckWorkererCarryItems();
  } else if (byPlayer) {
    WakeSalePoints();
    // The stored flag is set before the tutorial moves on, so this step is taken for the first
    // clearing and not for later ones.
    if (GlobalData::CollectGarbageTutorial.get() == 0) {
      GlobalData::CollectGarbageTutorial = 1;
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    }
  }
}

// Expects MaximumGarbage to be 0 already, which CollectGarbage has checked, and does not touch it.
// The part counter and the threshold go back to 0 and 0.75 so that the next heap is cleared by the
// same rule.
void Table::FinishClearing() {
  ResetChairToDefault();
  count = 0;
  Percentage = kFirstPercentage;
  if (engine::GameObject* heap = Garbage.Get()) world()->Destroy(heap);
  // The handle must be empty again, or RotateChairs would take the old heap as still lying there
  // and make no new one.
  Garbage.Reset();
  PutEmptyFlagOnTable();
  // A table cleared within a second of its customers leaving must not be flagged after.
  CancelInvoke("NeedCleaner");
  NeedCleaner = false;
  reportedDryPool_ = false;
}
