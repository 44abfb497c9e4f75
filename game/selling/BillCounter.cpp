#include "game/selling/BillCounter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/NamedRef.h"

namespace {
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void BillCounter::Reflect(engine::Reflector& r) {
  r.Field("shopname", shopname);
  r.Field("billCounterNumber", billCounterNumber);
  ReflectNamedRef<"CustomerManager">(r, "customerManager", customerManager);
  r.Field("Point", Point);
  r.Field("MoneyArea", MoneyArea);
  r.Field("Cashier", Cashier);
  r.Field("CashierHireArea", CashierHireArea);
  r.Field("FillBar", FillBar);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
  r.Field("CashierSoundDuration", CashierSoundDuration);
}

void BillCounter::Awake() {
  if (!Instance.get()) Instance = this;
}

void BillCounter::Start() {
  Manager = InstanceManager::instance.get();
  if (engine::GameObject* cashier = Cashier.Get()) CashierAnimator = cashier->GetComponentInChildren<engine::Animator>(true);
  Invoke("CheckCashier", static_cast<float>(billCounterNumber), [this] { CheckCashier(); });
}

void BillCounter::OnDisable() {
  SaleRoutine = false;
  isSaleInProgress = false;
  SaleRoutineHandle.Reset();
}

bool BillCounter::CashierShown() const {
  const engine::GameObject* cashier = Cashier.Get();
  return cashier && cashier->activeSelf();
}

void BillCounter::SetPointColor(bool green) {
  engine::GameObject* point = Point.Get();
  if (engine::SpriteRenderer* sprite = point ? point->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->color = green ? kGreen : kWhite;
}

void BillCounter::OnTriggerEnter(engine::Collider& /*other*/) {}
void BillCounter::OnTriggerExit(engine::Collider& /*other*/) {}
void BillCounter::PlayerEnteredSpot() {}
void BillCounter::PlayerLeftSpot() {}
void BillCounter::SaleItem() {}
void BillCounter::CallSaleItemFromCounter() {}
void BillCounter::CheckCashier() {}

void BillCounter::StartSaleRoutine(engine::GameObject* customer) {
  if (SaleRoutine) return;
  SaleRoutine = true;
  SaleRoutineHandle = StartRoutine(Sale(customer));
}

void BillCounter::StopSaleRoutine() {
  StopRoutine(SaleRoutineHandle);
  SaleRoutine = false;
}

engine::Routine BillCounter::Sale(engine::Ref<engine::GameObject> /*customer*/) {
  isSaleInProgress = false;
  StopSaleRoutine();
  co_return;
}
