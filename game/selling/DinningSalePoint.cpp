/*
 * Feeds the seated customer at the head of CustomerQueue from the counter's stack, then frees the
 * seat and sends that customer on to the bill line. Requests from the zone, the counter and
 * departing customers meet in ServeHead, which starts the Sale coroutine. When an order is eaten
 * up, Sale schedules UpdateCustomerQue, which turns the chair and releases the head; GoToCounter
 * later asks for the next meal. SaleRoutine admits one Sale at a time, while isSaleInProgress
 * drives the poses and turns away the counter's requests.
 */
#include "game/selling/DinningSalePoint.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/selling/Chair.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/StoreManager.h"

namespace {
constexpr float kSaleAfterPlayerEnters = 1.0f;  // seconds
constexpr float kGetUpDelay = 0.2f;             // seconds between the last bite and getting up
constexpr float kCheckSaleDelay = 2.0f;         // GetPeekCustomer's look at the queue, seconds later
constexpr float kJoinLineSettle = 0.2f;         // seconds DelayForGoToCounter waits before it ends

// Gives nullptr for no customer, no seat or a seat object without a Chair; the two chair turns
// then do nothing.
Chair* SeatOf(const CustomerMovement* customer) {
  engine::GameObject* seat = customer ? customer->Chair.Get() : nullptr;
  return seat ? seat->GetComponent<Chair>() : nullptr;
}
}  // namespace

void DinningSalePoint::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
  r.Field("billCounterPosition", billCounterPosition);
  r.Field("isDinningSale", isDinningSale);
  r.Field("Garbage", Garbage);
  r.Field("garbagePosition", garbagePosition);
  r.Field("Chairs", Chairs);
  r.Field("RotationAtY", RotationAtY);
}

void DinningSalePoint::Awake() {
  if (!Instance.get()) Instance = this;
  if (engine::GameObject* money = MoneyArea.Get()) money->SetActive(false);
}

void DinningSalePoint::Start() { Manager = InstanceManager::instance.get(); }

// A guard left true would make StartSaleRoutine refuse every later meal once the object is shown
// again.
void DinningSalePoint::OnDisable() {
  // The engine stops a hidden object's routines; the guards follow.
  SaleRoutine = false;
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
}

void DinningSalePoint::OnTriggerEnter(engine::Collider& other) {
  // Manager is taken in Start; without it the zone does not react to the player.
  if (!other.CompareTag("Player") || !Manager) return;
  sale_queue::SetPointColor(Point.Get(), true);
  // Leaving the zone does not cancel this call, so a short step inside is enough to ask for a
  // meal.
  Invoke("SaleItem", kSaleAfterPlayerEnters, [this] { SaleItem(); });
}

void DinningSalePoint::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // With a cashier at the counter the marker keeps its colour when the player leaves.
  if (!GlobalData::IsCashierAtCustomerCounter.get()) sale_queue::SetPointColor(Point.Get(), false);
}

void DinningSalePoint::ServeHead() {
  CustomerMovement* head = sale_queue::ServableHead(CustomerQueue, ItemStorage.Get());
  if (!head) return;
  // Raised before the routine starts, because Sale clears it at its end; raised afterwards, it
  // could stay set after a meal that ends at once.
  isSaleInProgress = true;
  StartSaleRoutine(head);
}

// Does not test isSaleInProgress: a request made during a meal is dropped by the guard in
// StartSaleRoutine.
void DinningSalePoint::SaleItem() { ServeHead(); }

void DinningSalePoint::CallSaleItemFromCounter() {
  if (isSaleInProgress) return;
  ServeHead();
}

CustomerMovement* DinningSalePoint::GetPeekCustomer() {
  // Scheduled even when the queue is empty and the result is nullptr.
  Invoke("CheckSaleOfTable", kCheckSaleDelay, [this] { CheckSaleOfTable(); });
  PeekCustomer = sale_queue::Head(CustomerQueue);
  return PeekCustomer.Get();
}

void DinningSalePoint::SetIdleType(CustomerMovement& customer, float value) {
  if (engine::Animator* a = customer.animator.Get()) a->SetFloat("IdleType", value);
}

void DinningSalePoint::CheckSaleOfTable() {
  // Read when the look happens, not when it was scheduled, so a meal that ended in those 2 s gives
  // 0.
  const float idle = isSaleInProgress ? 1.0f : 0.0f;
  for (const engine::Ref<CustomerMovement>& ref : CustomerQueue) {
    CustomerMovement* c = ref.Get();
    if (!c || !c->animator) {
      // A customer gone from the scene, or one without an animator, ends the look.
      engine::Log::Error("The Null Exception at: " + gameObject()->name());
      return;
    }
    SetIdleType(*c, idle);
  }
}

void DinningSalePoint::StartSaleRoutine(CustomerMovement* customer) {
  if (SaleRoutine) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(customer));
}

void DinningSalePoint::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

// The customer is held as a Ref and fetched again after each wait, since it may leave the scene
// while eating.
engine::Routine DinningSalePoint::Sale(engine::Ref<CustomerMovement> customer) {
  Counter* storage = ItemStorage.Get();
  custMovement = customer;
  if (CustomerMovement* c = customer.Get()) {
    // The value only: the animator keeps the seated pose the customer sat down with.
    c->CurrentState = Helper::AIState::HappySit;
    // An order of 3 with 2 goods on the counter eats both in 3 s at the default pace, then the
    // loop ends with 1 outstanding and the customer stays seated for the next request.
    while (storage && storage->ItemCount() > 0) {
      c = customer.Get();
      if (!c || c->TempOrderAmount <= 0) break;
      // Taken off the counter's stack at once, so nobody else eats it; it lies on the counter
      // until eaten.
      Helper::StackData& shelf = storage->stackData[0];
      engine::Ref<engine::GameObject> eaten = shelf.items.back();
      shelf.items.pop_back();
      // Saved as soon as the item leaves the stack, before the wait, so the stored count does not
      // include an item being eaten.
      storage->SaveCount();
      storage->CheckMaxStatus();
      SetIdleType(*c, 1.0f);
      c->TempOrderAmount -= 1;
      c->SetOrderText(c->TempOrderAmount);
      sale_queue::FirstSaleTutorial(*world());
      c->CheckCustomerCarryItems();
      co_await engine::Seconds{TimeToSalePerItem};
      // Destroyed even if the customer has gone during the wait, as the item is no longer on any
      // stack of the counter.
      if (engine::GameObject* item = eaten.Get()) world()->Destroy(item);
    }
    if (CustomerMovement* fed = customer.Get()) {
      SetIdleType(*fed, 0.0f);
      // A request landing in the 0.2 s before it gets up runs the routine again for the same
      // customer; one release is already on its way and a second would take the next one.
      if (fed->TempOrderAmount <= 0 && !IsInvoking("UpdateCustomerQue")) {
        fed->CurrentState = Helper::AIState::HappySit;
        Invoke("UpdateCustomerQue", kGetUpDelay, [this] { UpdateCustomerQue(); });
      }
    }
  }
  // Reached on every way out of the meal, also with the customer gone, so the next request can
  // start.
  isSaleInProgress = false;
  SaleRoutine = false;
  SaleRoutineHandle.Reset();
  sale_queue::ShowGuideWhenEmpty(storage, storeManager.Get());
}

void DinningSalePoint::SetTheChair(CustomerMovement* customer) {
  Chair* seat = SeatOf(customer);
  if (!seat || !seat->chairNeedtoSet) return;
  // Turns to a fixed yaw, not by an amount, so repeated sittings cannot add up to a drift.
  world()->tweens().LocalRotate(seat->transform(), glm::vec3(0.0f, seat->DefaultYOffset, 0.0f), kChairTurnSeconds);
  seat->chairNeedtoSet = false;
}

void DinningSalePoint::RotateChairs(CustomerMovement* customer) {
  Chair* seat = SeatOf(customer);
  if (!seat || seat->chairNeedtoSet) return;
  engine::Transform* t = seat->transform();
  const glm::quat aside = glm::angleAxis(glm::radians(kChairAsideDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
  // Relative to the present rotation: a seat at a yaw of 90 degrees goes to 60. A second turn
  // would take it to 30, which chairNeedtoSet prevents; the flag is set when the turn starts, not
  // when it ends.
  world()->tweens().LocalRotate(t, aside * t->localRotation(), kChairTurnSeconds);
  seat->chairNeedtoSet = true;
}

void DinningSalePoint::UpdateCustomerQue() {
  // The head is looked up now instead of being handed over by Sale, which is why no more than one
  // release may be pending.
  CustomerMovement* c = sale_queue::Head(CustomerQueue);
  if (!c) return;
  RotateChairs(c);
  sale_queue::ReleaseHead(CustomerQueue, customerManager.Get(), *this);
}

void DinningSalePoint::GoToCounter(CustomerMovement* customer) {
  if (customer) StartRoutine(DelayForGoToCounter(customer));
}

void DinningSalePoint::CheckBillCounter(CustomerMovement* customer) {
  // Without a customer the counter's own manager is asked; otherwise the line's owner is chosen
  // for that customer. Both offsets are overwritten, so they hold only the latest place.
  sale_queue::NextLinePlace(customer ? sale_queue::LineOwner(customerManager.Get(), *customer) : customerManager.Get(),
                            billCounterPosX, billCounterPosZ);
}

engine::Routine DinningSalePoint::DelayForGoToCounter(engine::Ref<CustomerMovement> customer) {
  // Asked for before the customer is checked, so the next meal starts even if the one who got up
  // is gone.
  SaleItem();  // the next seated customer eats
  CustomerMovement* c = customer.Get();
  if (!c) co_return;
  sale_queue::WalkToLine(*c, billCounterPosition, billCounterPosX, billCounterPosZ, customerManager.Get(), *this);
  co_await engine::Seconds{kJoinLineSettle};
}
