/*
 * Runs the sale at the drive-thru window as one routine guarded by flags. Trigger events and
 * CheckCashier set isCashier, SaleItem tests whether serving is possible, and Sale then moves
 * goods from the counter into the car, adding cash for each, until the order, the stock or the
 * staffing runs out. A request that comes too early is dropped and not remembered, so whatever
 * makes serving possible later has to ask again. Once an order is filled, the fleet is told to
 * move the queue.
 */
#include "game/selling/DriveThruSalePoint.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/economy/CashGenerator.h"
#include "game/player/StackManager.h"
#include "game/selling/CarMovement.h"
#include "game/selling/Counter.h"
#include "game/selling/DriveThruManager.h"
#include "game/selling/StoreManager.h"

namespace {
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void DriveThruSalePoint::Reflect(engine::Reflector& r) {
  r.Field("Point", Point);
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("Cashier", Cashier);
  r.Field("CashierHireArea", CashierHireArea);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
}

void DriveThruSalePoint::Awake() {
  if (!Instance.get()) Instance = this;
}

void DriveThruSalePoint::Start() {
  Manager = InstanceManager::instance.get();
  if (engine::GameObject* cashier = Cashier.Get())
    AnimatorCashier = cashier->GetComponentInChildren<engine::Animator>(true);
  if (!ItemStorage)
    engine::Log::Error("DriveThruSalePoint on " + gameObject()->Path() +
                       ": ItemStorage (the drive-thru counter) is not set; the window sells nothing");
  if (!Pile())
    engine::Log::Error("DriveThruSalePoint on " + gameObject()->Path() +
                       ": MoneyArea is not a cash pile (no CashGenerator); the window sells nothing");
  // Comes last because an already hired cashier can start a sale here, which uses the registry and
  // the animator taken above.
  CheckCashier();
}

CashGenerator* DriveThruSalePoint::Pile() const {
  engine::GameObject* area = MoneyArea.Get();
  return area ? area->GetComponent<CashGenerator>() : nullptr;
}

// A stopped routine does not reach its own closing steps, so they are repeated here. Left set, the
// flags would refuse later sales.
void DriveThruSalePoint::OnDisable() {
  // The engine stops a hidden object's routines; the guards follow.
  SaleRoutine = false;
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
  SetWork(false);
}

void DriveThruSalePoint::SetPointColor(bool green) {
  engine::GameObject* point = Point.Get();
  if (engine::SpriteRenderer* sprite = point ? point->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->color = green ? kGreen : kWhite;
}

void DriveThruSalePoint::SetWork(bool working) {
  if (engine::Animator* a = AnimatorCashier.Get()) a->SetBool("Work", working);
}

void DriveThruSalePoint::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || GlobalData::IsCashierAtDriveThruCounter.get()) return;
  SetPointColor(true);
  if (isCashier) return;
  isCashier = true;
  SaleItem();
}

void DriveThruSalePoint::OnTriggerExit(engine::Collider& other) {
  // With a hired cashier the event is ignored, otherwise a player walking out would clear
  // isCashier and halt the cashier's sale.
  if (!other.CompareTag("Player") || GlobalData::IsCashierAtDriveThruCounter.get()) return;
  SetPointColor(false);
  isCashier = false;  // the routine stops after the item in hand
}

DriveThruManager* DriveThruSalePoint::Fleet() const {
  const InstanceManager* registry = Manager.Get();
  // Covers calls made before Start has filled Manager.
  if (!registry) registry = InstanceManager::instance.get();
  return registry ? registry->driveThruManager.Get() : nullptr;
}

void DriveThruSalePoint::SaleItem() {
  if (!isCashier) return;
  DriveThruManager* fleet = Fleet();
  if (!fleet) {
    // SaleItem may be asked again and again, so the fault is logged once per window; the flag is
    // not cleared.
    if (!faultReported_)
      engine::Log::Error("DriveThruSalePoint on " + gameObject()->Path() +
                         ": the registry (InstanceManager) names no driveThruManager; no car is served");
    faultReported_ = true;
    return;
  }
  CarMovement* car = fleet->GetPeekCar();
  const Counter* storage = ItemStorage.Get();
  // Without a pile a box would leave the counter unpaid: the window waits for sound content.
  if (!car || !storage || storage->ItemCount() < 1 || !Pile()) return;
  if (car->CustomerCurrentStep != Helper::CurrentStep::OnCounter) return;  // not ordered yet
  // Sale clears this flag when it ends, so it has to be set before the routine starts.
  isSaleInProgress = true;
  StartSaleRoutine(car);
}

void DriveThruSalePoint::CallSaleItemFromCounter() {
  if (isSaleInProgress) return;
  SaleItem();
}

void DriveThruSalePoint::CheckCashier() {
  if (!GlobalData::IsCashierAtDriveThruCounter.get()) return;
  // Set before the request below, since SaleItem returns at once while the window is unstaffed.
  isCashier = true;
  if (engine::GameObject* cashier = Cashier.Get()) cashier->SetActive(true);
  CallSaleItemFromCounter();
}

// A player who steps out and back during one item's wait asks for a sale while the old routine
// still sleeps. The guard refuses a second routine, and the first finds isCashier true again and
// carries on. Without it, two routines would take goods for the same car.
void DriveThruSalePoint::StartSaleRoutine(CarMovement* car) {
  if (SaleRoutine || !car) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(car));
}

void DriveThruSalePoint::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

void DriveThruSalePoint::ShowCounterGuide() {
  const InstanceManager* registry = Manager.Get();
  const StoreManager* shop = registry ? registry->storeManager.Get() : nullptr;
  const Counter* counter = shop ? shop->GetDriveThruCounter() : nullptr;
  // The registry names the first shop, which has no drive-thru: then the counter that ran dry
  // shows its own guide, or no empty drive-thru counter would ever call the player.
  if (!counter) counter = ItemStorage.Get();
  if (engine::GameObject* guide = counter ? counter->Guide.Get() : nullptr) guide->SetActive(true);
}

// The car is held as a Ref and looked up each round, because it may be destroyed while the routine
// sleeps. Take an order of 3 with 2 items on the counter and no refill: two rounds add 2 x 20 = 40
// notes, TempOrderAmount falls to 1 and the loop ends on the empty counter. The car stays at the
// window, and a later request goes on from 1.
engine::Routine DriveThruSalePoint::Sale(engine::Ref<CarMovement> car) {
  Counter* storage = ItemStorage.Get();
  while (storage && storage->ItemCount() > 0 && isCashier) {
    CarMovement* c = car.Get();
    CashGenerator* pile = Pile();
    if (!pile) break;
    if (!c || c->TempOrderAmount <= 0) break;
    if (c->Data.empty()) {
      engine::Log::Error("DriveThruSalePoint on " + gameObject()->Path() + ": car " + c->gameObject()->Path() +
                         " has no stack (Data) to take goods; serving stops");
      break;
    }
    SetWork(true);
    Helper::StackData& shelf = storage->stackData[0];
    engine::GameObject* item = shelf.items.back().Get();
    shelf.items.pop_back();
    storage->SaveCount();
    if (item) {
      Peeker = item;
      engine::Transform* load = c->Data[0].parent.Get();
      if (!load) load = c->transform();
      item->transform()->SetParent(load);
      StackManager::Instance()->GenerateStack(item, load, c->Data, 0, Helper::WorldSpace::Local);
      world()->Destroy(item, kItemDestroyDelay);
    }
    // The stack height drops by one step per item: 0.6 with an offsetY of 0.2 becomes 0.4. The
    // lower bound keeps it from going below zero.
    shelf.distanceY = std::max(0.0f, shelf.distanceY - shelf.offsetY);
    storage->CheckMaxStatus();
    c->TempOrderAmount -= 1;
    c->SetOrderText(c->TempOrderAmount);
    // In the frame the item left the counter, so a save never holds one without the other.
    pile->AddCash(kNotesPerItem);
    // The wait follows the handover, so the first item goes across at once and the last is
    // followed by a full wait. At 1.5 s per item, an order of 3 releases the car after 4.5 s.
    co_await engine::Seconds{TimeToSalePerItem};
  }
  // The guards are cleared before the queue moves, so they do not block a sale asked for from then
  // on.
  SaleRoutine = false;
  SaleRoutineHandle.Reset();
  if (storage && storage->ItemCount() == 0) ShowCounterGuide();
  SetWork(false);
  isSaleInProgress = false;
  // Only a filled order releases the car; one cut short keeps its place at the front.
  if (CarMovement* c = car.Get(); c && c->TempOrderAmount == 0)
    if (DriveThruManager* fleet = Fleet()) fleet->UpdateCustomerQue();
}
