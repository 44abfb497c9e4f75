#pragma once
// The shop's till. It bills the head of the shop's bill line (the CustomerManager's
// CustomerQueueOnCounter) while someone staffs it: the player standing on its spot (the
// counter's own zone when tagged "PLayerSalePoint", or a separate CollisionDetection spot),
// or, for good, the cashier hired through the shop's purchase zone.
//
// One billing takes TimeToSalePerItem seconds whatever the order: the items are counted at
// once, after TempSaleTimeForItems (= TimeToSalePerItem - CashierSoundDuration) the pile
// (MoneyArea's CashGenerator) takes one payment per ordered item and the till sounds, and
// after CashierSoundDuration more the customer is released to the exit. A billing under way
// finishes even if the player walks off; the next one waits for staff. A staffed till goes on
// with the next in line as soon as a billing ends (requests made while it was busy are
// dropped, so nothing else would ask).
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/Helper.h"

namespace engine {
class Animator;
}
class InstanceManager;
class CustomerManager;
class CustomerMovement;

class BillCounter final : public engine::Behaviour {
  ENGINE_COMPONENT(BillCounter)

 public:
  // The first bill counter created.
  static inline engine::InstanceSlot<BillCounter> Instance;

  // ---- content ------------------------------------------------------------------------------
  Helper::Shop shopname = Helper::Shop::Shop1;      // part of the cashier key
  int billCounterNumber = 0;                        // seconds before the start-up cashier check
  engine::Ref<CustomerManager> customerManager;     // owner of the bill line
  engine::Ref<engine::GameObject> Point;            // the player's spot marker (SpriteRenderer)
  engine::Ref<engine::GameObject> MoneyArea;        // the cash pile (CashGenerator)
  engine::Ref<engine::GameObject> Cashier;          // the hired cashier figure; hidden until hired
  engine::Ref<engine::GameObject> CashierHireArea;  // the cashier purchase zone
  engine::Ref<engine::GameObject> FillBar;          // shown while a customer is billed
  float TimeToSalePerItem = 1.5f;                   // seconds per billed customer
  float CashierSoundDuration = 1.0f;                // the part of it after the payment

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;           // taken on start
  engine::Ref<engine::Animator> CashierAnimator;  // the cashier's, taken on start; bool "Work"
  bool isCashier = false;                         // staffed (player on the spot or hired cashier)
  bool isSaleInProgress = false;
  float TempSaleTimeForItems = 0.0f;  // counting time before the payment
  engine::Ref<CustomerMovement> Peeker;
  engine::Ref<CustomerMovement> Poper;
  engine::Ref<CustomerMovement> custMovement;
  bool SaleRoutine = false;  // guard of SaleRoutineHandle
  engine::RoutineHandle SaleRoutineHandle;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Tutorial stage 1 -> 2, then bills the head of the line if staffed; a head still walking
  // to its place is asked again every second.
  void SaleItem();
  // Bills the head if staffed and standing at its place, unless a billing is under way.
  void CallSaleItemFromCounter();
  // Points the cashier key at this shop; once a cashier is hired the counter is staffed for
  // good, the figure shows and the head of the line is billed.
  void CheckCashier();
  void StartSaleRoutine(CustomerMovement* customer);
  void StopSaleRoutine();

  // The player stepped onto / off the spot (this counter's zone or a CollisionDetection).
  void PlayerEnteredSpot();
  void PlayerLeftSpot();
  void SetPointColor(bool green);
  bool CashierShown() const;

 private:
  // SaleItem and CallSaleItemFromCounter after their own first steps: bills a staffed head
  // standing at its place; a head still walking is asked again a second later when asked to.
  void BillHead(bool retryWhileWalking);
  void SetWork(bool working);  // the cashier's "Work"
  // The routine's last step, also when it ends early.
  void EndSale();
  // The "Collect Cash" hint after a payment, by the tutorial step and the pile's value.
  void ShowCollectCashHint(int pileValue);
  engine::Routine Sale(engine::Ref<CustomerMovement> customer);
};
