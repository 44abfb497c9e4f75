/*
 * Takes goods one at a time from the rack's counter, gives them to the customer at the head of
 * CustomerQueue and then passes that customer on. The player's trigger and outside calls end in
 * ServeHead, which picks a servable head and starts the Sale routine. Sale loops until the order
 * or the counter runs out and releases a finished customer through UpdateCustomerQue. GoToCounter
 * walks a released customer to the bill line, after first trying to serve the next one.
 * SaleRoutine and isSaleInProgress guard against overlapping sales, and the queue steps themselves
 * live in sale_queue.
 */
#include "game/selling/SalePoint.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/player/StackManager.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/SaleQueue.h"
#include "game/selling/StoreManager.h"

namespace {
constexpr float kSaleAfterPlayerEnters = 2.0f;  // seconds
constexpr float kJoinLineSettle = 0.2f;         // seconds DelayForGoToCounter waits before it ends
constexpr int kShownBags = 4;                   // bags shown for the last items of an order

void Hide(engine::GameObject* object) {
  if (object) object->SetActive(false);
}
}  // namespace

void SalePoint::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
  r.Field("billCounterPosition", billCounterPosition);
}

void SalePoint::Awake() {
  if (!Instance.get()) Instance = this;
  Hide(MoneyArea.Get());
}

void SalePoint::Start() { Manager = InstanceManager::instance.get(); }

void SalePoint::OnDisable() {
  // The engine stops a hidden object's routines; the guards follow.
  SaleRoutine = false;
  // StartSaleRoutine returns while SaleRoutine is set and CallSaleItemFromCounter while this is,
  // so a flag left true would block serving once the object is shown again.
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
}

void SalePoint::SetPointColor(bool green) { sale_queue::SetPointColor(Point.Get(), green); }

void SalePoint::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || !Manager) return;
  SetPointColor(true);
  Invoke("SaleItem", kSaleAfterPlayerEnters, [this] { SaleItem(); });
}

void SalePoint::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // The shared cashier key: whichever shop's bill counter last pointed it at its shop.
  if (!GlobalData::IsCashierAtCustomerCounter.get()) SetPointColor(false);
}

CustomerManager* SalePoint::LineOwner(const CustomerMovement& customer) const {
  return sale_queue::LineOwner(customerManager.Get(), customer);
}

CustomerMovement* SalePoint::Head() { return sale_queue::Head(CustomerQueue); }

void SalePoint::ServeHead() {
  CustomerMovement* head = sale_queue::ServableHead(CustomerQueue, ItemStorage.Get());
  if (!head) return;
  isSaleInProgress = true;
  // SaleItem can get here during a sale; StartSaleRoutine then returns at its guard, and the
  // running routine goes on undisturbed.
  StartSaleRoutine(head);
}

void SalePoint::SaleItem() { ServeHead(); }

void SalePoint::CallSaleItemFromCounter() {
  if (isSaleInProgress) return;
  ServeHead();
}

CustomerMovement* SalePoint::GetPeekCustomer() {
  if (CustomerMovement* head = Head()) return head;
  engine::Log::Error("SalePoint on " + gameObject()->Path() + ": GetPeekCustomer on an empty queue");
  return nullptr;
}

void SalePoint::StartSaleRoutine(CustomerMovement* customer) {
  if (SaleRoutine) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(customer));
}

void SalePoint::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

float SalePoint::GetActiveTime() {
  const CustomerMovement* head = Head();
  return head ? head->activeTimeinShop : 0.0f;
}

engine::Routine SalePoint::Sale(engine::Ref<CustomerMovement> customer) {
  Counter* storage = ItemStorage.Get();
  custMovement = customer;
  while (storage && storage->ItemCount() > 0) {
    // Looked up again on each pass, because the customer can be destroyed during the wait between
    // two items.
    CustomerMovement* c = customer.Get();
    if (!c || c->TempOrderAmount <= 0) break;
    if (c->Data.empty()) {
      engine::Log::Error("SalePoint on " + gameObject()->Path() + ": customer " + c->gameObject()->Path() +
                         " has no stack (Data) to take goods; serving stops");
      break;
    }
    Helper::StackData& shelf = storage->stackData[0];
    engine::GameObject* item = shelf.items.back().Get();
    shelf.items.pop_back();
    storage->SaveCount();
    // A good whose object is gone still counts as handed over: the shelf and the order both go
    // down by one, so the loop cannot stall on it.
    if (item) {
      engine::Transform* bag = c->Data[0].parent.Get();
      if (!bag) bag = c->Items.Get();
      item->transform()->SetParent(bag);
      c->timerStart = false;  // holding goods, the customer no longer runs out of patience
      StackManager::Instance()->GenerateStack(item, bag, c->Data, 0, Helper::WorldSpace::Local);
      item->SetActive(false);
    }
    // Bags appear from the highest index down as the order nears its end: with 6 items, the first
    // two show none, then ShoppingBag[3], [2], [1] and [0] follow. An order of 2 shows only [1]
    // and [0].
    if (c->TempOrderAmount <= kShownBags) {
      const int bagIndex = c->TempOrderAmount - 1;
      if (bagIndex < static_cast<int>(c->ShoppingBag.size()))
        if (engine::GameObject* shown = c->ShoppingBag[static_cast<size_t>(bagIndex)].Get()) shown->SetActive(true);
    }
    shelf.distanceY = std::max(0.0f, shelf.distanceY - shelf.offsetY);
    c->TempOrderAmount -= 1;
    storage->SetRackPriority();
    storage->CheckMaxStatus();
    c->SetOrderText(c->TempOrderAmount);
    sale_queue::FirstSaleTutorial(*world());
    c->CheckCustomerCarryItems();
    // The wait also follows the last item. At 1.5 s an order of 3 is handed over at 0, 1.5 and 3
    // s, and the customer is released at 4.5 s.
    co_await engine::Seconds{TimeToSalePerItem};
  }
  // When the counter ran dry first, TempOrderAmount is still above 0: the customer stays at the
  // head and a later sale resumes with what is left.
  if (CustomerMovement* c = customer.Get(); c && c->TempOrderAmount <= 0) {
    c->timerStart = false;
    UpdateCustomerQue();
  }
  isSaleInProgress = false;
  SaleRoutine = false;
  SaleRoutineHandle.Reset();
  sale_queue::ShowGuideWhenEmpty(storage, storeManager.Get());
}

void SalePoint::UpdateCustomerQue() { sale_queue::ReleaseHead(CustomerQueue, customerManager.Get(), *this); }

void SalePoint::GoToCounter(CustomerMovement* customer) {
  if (customer) StartRoutine(DelayForGoToCounter(customer));
}

void SalePoint::CheckBillCounter(CustomerMovement* customer) {
  sale_queue::NextLinePlace(customer ? LineOwner(*customer) : customerManager.Get(), billCounterPosX, billCounterPosZ);
}

engine::Routine SalePoint::DelayForGoToCounter(engine::Ref<CustomerMovement> customer) {
  // Comes before the check on the customer, so the rack goes on serving even if the one just
  // served is gone.
  SaleItem();  // the next customer at the rack
  CustomerMovement* c = customer.Get();
  if (!c) co_return;
  sale_queue::WalkToLine(*c, billCounterPosition, billCounterPosX, billCounterPosZ, customerManager.Get(), *this);
  co_await engine::Seconds{kJoinLineSettle};
}

void SalePoint::CustomerOutWithAnger() {
  CustomerMovement* c = Head();
  if (!c || c->HoldsItem()) return;
  CustomerManager* owner = LineOwner(*c);
  engine::Transform* exit = owner ? owner->SpawnPoint.Get() : nullptr;
  c->Goal = exit;
  c->timerStart = false;
  if (engine::GameObject* angry = c->AngryEmoji.Get()) angry->SetActive(true);
  c->FreeSlot();
  if (!exit) return;
  c->CustomerCurrentStep = Helper::CurrentStep::OnExit;
  Hide(c->OrderPanel());
  Hide(c->NoSeatPanel());
  c->TempOrderAmount = 0;
  c->OrderAmount = 0;
  c->CurrentState = Helper::AIState::Running;
  c->WalkTo(exit->position());
  CustomerQueue.pop_front();
  // owner cannot be null here, since exit is taken from it and a missing exit has already
  // returned.
  owner->DelayReUse(nullptr);
}
