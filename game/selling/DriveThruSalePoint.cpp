#include "game/selling/DriveThruSalePoint.h"

#include "game/core/GlobalData.h"
#include "game/selling/Counter.h"

void DriveThruSalePoint::Reflect(engine::Reflector& r) {
  r.Field("ItemStorage", ItemStorage);
  r.Field("MoneyArea", MoneyArea);
  r.Field("Cashier", Cashier);
  r.Field("TimeToSalePerItem", TimeToSalePerItem);
}

void DriveThruSalePoint::Awake() {
  if (!Instance.get()) Instance = this;
}

void DriveThruSalePoint::Start() { CheckCashier(); }

void DriveThruSalePoint::CallSaleItemFromCounter() {
  // No cars are in the game yet: there is no one at the window to serve.
}

void DriveThruSalePoint::CheckCashier() {
  if (!GlobalData::IsCashierAtDriveThruCounter.get()) return;
  isCashier = true;
  if (engine::GameObject* cashier = Cashier.Get()) cashier->SetActive(true);
  CallSaleItemFromCounter();
}
