#pragma once
// The drive-thru window: hands goods from the drive-thru counter (ItemStorage) into the car at
// the window while the player or a hired cashier staffs it, one payment per item on MoneyArea.
//
// Only part of it is in the game yet. Real: the component under its name, its content fields,
// Instance (there is one drive-thru), the per-item time the counter's upgrade zone writes,
// and the calls other stations make: CheckCashier (on start, after a hire and when a counter
// wakes its shop: a hired cashier is shown and staffs the window) and CallSaleItemFromCounter
// (goods arrived at a counter). Not built: the cars, their queue, the player staffing the
// window and the sale routine, so CallSaleItemFromCounter finds no car and does nothing.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

class Counter;

class DriveThruSalePoint final : public engine::Behaviour {
  ENGINE_COMPONENT(DriveThruSalePoint)

 public:
  // The first drive-thru window created.
  static inline engine::InstanceSlot<DriveThruSalePoint> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<Counter> ItemStorage;           // the drive-thru counter
  engine::Ref<engine::GameObject> MoneyArea;  // the window's cash pile
  engine::Ref<engine::GameObject> Cashier;    // the hired cashier figure
  float TimeToSalePerItem = 1.5f;             // seconds per item handed into a car

  // ---- run time -----------------------------------------------------------------------------
  bool isCashier = false;  // the window is staffed
  bool isSaleInProgress = false;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;

  // Serves the car at the window unless a sale is under way (no cars yet).
  void CallSaleItemFromCounter();
  // Once the drive-thru cashier is hired ("CashierAtDriveThruCounter"): staffed, the cashier
  // shown, and the car at the window served.
  void CheckCashier();
};
