#pragma once
// The drive-thru window: hands goods from the drive-thru counter (ItemStorage) into the car at
// the window, one item every TimeToSalePerItem seconds, each item one payment of 20 notes on
// MoneyArea, while the window is staffed (isCashier): by the player standing in its trigger
// zone, or for good by the hired cashier ("CashierAtDriveThruCounter"; the zone is then
// ignored). When the car's order is complete the fleet (the registry's driveThruManager)
// releases it and moves the queue up.
//
// Serving is asked for 1 s after a car orders at the window, when the player steps in, when a
// cashier is hired or wakes (CheckCashier) and when goods reach a counter
// (CallSaleItemFromCounter). Only the first car of the queue is served, and only once it has
// ordered (step OnCounter). The routine stops after the item in hand when the window is left
// unstaffed or the counter runs dry; the car keeps what it still wants, and an empty counter
// shows the guide of the drive-thru counter of the shop being played (the registry's), or its
// own when that shop has none.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

namespace engine {
class Animator;
}
class Counter;
class CarMovement;
class CashGenerator;
class DriveThruManager;
class InstanceManager;

class DriveThruSalePoint final : public engine::Behaviour {
  ENGINE_COMPONENT(DriveThruSalePoint)

 public:
  static constexpr int kNotesPerItem = 20;           // one payment per item handed over
  static constexpr float kItemDestroyDelay = 0.75f;  // seconds an item shows in the car

  // The first drive-thru window created.
  static inline engine::InstanceSlot<DriveThruSalePoint> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::GameObject> Point;            // floor marker with a SpriteRenderer
  engine::Ref<Counter> ItemStorage;                 // the drive-thru counter
  engine::Ref<engine::GameObject> MoneyArea;        // the window's cash pile (a CashGenerator)
  engine::Ref<engine::GameObject> Cashier;          // the hired cashier figure
  engine::Ref<engine::GameObject> CashierHireArea;  // the cashier's purchase zone
  float TimeToSalePerItem = 1.5f;                   // seconds per item handed into a car

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;           // taken on start
  engine::Ref<engine::Animator> AnimatorCashier;  // Cashier's, taken on start; bool "Work"
  bool isCashier = false;                         // the window is staffed
  bool isSaleInProgress = false;
  engine::Ref<engine::GameObject> Peeker;  // the item being handed over
  bool SaleRoutine = false;                // guard of SaleRoutineHandle
  engine::RoutineHandle SaleRoutineHandle;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Serves the first car when the window is staffed, the counter holds goods and the car has
  // ordered.
  void SaleItem();
  // The same, unless a sale is under way.
  void CallSaleItemFromCounter();
  // Once the drive-thru cashier is hired: staffed, the cashier shown, and the car served.
  void CheckCashier();
  void StartSaleRoutine(CarMovement* car);
  void StopSaleRoutine();

 private:
  DriveThruManager* Fleet() const;
  CashGenerator* Pile() const;
  engine::Routine Sale(engine::Ref<CarMovement> car);
  void SetPointColor(bool green);
  void SetWork(bool working);
  void ShowCounterGuide();
  bool faultReported_ = false;
};
