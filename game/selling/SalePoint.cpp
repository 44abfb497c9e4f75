#include "game/selling/SalePoint.h"

#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/NamedRef.h"
#include "game/selling/Counter.h"
#include "game/selling/StoreManager.h"

namespace {
constexpr float kSaleAfterPlayerEnters = 2.0f;  // seconds
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void SalePoint::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  ReflectNamedRef<"CustomerManager">(r, "customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
  r.Field("billCounterPosition", billCounterPosition);
}

void SalePoint::Awake() {
  if (!Instance.get()) Instance = this;
  if (engine::GameObject* money = MoneyArea.Get()) money->SetActive(false);
}

void SalePoint::Start() { Manager = InstanceManager::instance.get(); }

void SalePoint::OnDisable() {
  // The engine stops a hidden object's routines; the guards follow.
  SaleRoutine = false;
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
}

void SalePoint::SetPointColor(bool green) {
  engine::GameObject* point = Point.Get();
  if (engine::SpriteRenderer* sprite = point ? point->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->color = green ? kGreen : kWhite;
}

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

void SalePoint::SaleItem() {}
void SalePoint::CallSaleItemFromCounter() {}

engine::GameObject* SalePoint::GetPeekCustomer() {
  if (CustomerQueue.empty()) {
    engine::Log::Error("SalePoint on " + gameObject()->Path() + ": GetPeekCustomer on an empty queue");
    return nullptr;
  }
  return CustomerQueue.front().Get();
}

void SalePoint::StartSaleRoutine(engine::GameObject* customer) {
  if (SaleRoutine) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(customer));
}

void SalePoint::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

float SalePoint::GetActiveTime() { return 0.0f; }
void SalePoint::CustomerOutWithAnger() {}
void SalePoint::UpdateCustomerQue() {}
void SalePoint::GoToCounter(engine::GameObject* customer) { StartRoutine(DelayForGoToCounter(customer)); }
void SalePoint::GoToCounter(CustomerMovement* /*customer*/) {}
void SalePoint::CheckBillCounter(engine::GameObject* /*customer*/) {}

engine::Routine SalePoint::Sale(engine::Ref<engine::GameObject> /*customer*/) {
  isSaleInProgress = false;
  StopSaleRoutine();
  co_return;
}

engine::Routine SalePoint::DelayForGoToCounter(engine::Ref<engine::GameObject> /*customer*/) {
  SaleItem();
  co_await engine::Seconds{0.2f};
}
