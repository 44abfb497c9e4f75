#pragma once
// The pay-in every purchase zone shares. While the player stands in the zone a step repeats
// (at most one a frame, however short its interval): a step takes cash from the balance,
// stores what is left under "AreaPrice" + the zone's key in the same frame, gives the step's
// feedback, shows the new remaining amount and, once per visit, plays the spend coins; when
// the whole price is in, the step stops and the zone carries out its purchase.
//
// What differs between the zones is data (PayInRules: the step's name, its first delay and
// interval, which refusals show) and a few small overrides: whether anything is on sale, the
// size of a step, the price in force and its key, what a paid step shows, and the purchase.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class PurchaseZone : public engine::Behaviour {
 public:
  struct PayInRules {
    const char* stepName;  // the repeating call's name, for IsInvoking and CancelInvoke
    float firstStepSeconds;
    float interval;
    bool refuseWhileSteering;  // a touched screen refuses the step: the player is walking on
    bool refusalShown;         // a refused step stops "CashInvest" and shakes the cash counter
    bool leavingStopsSound;    // "CashInvest" stops when the player leaves
  };

  int CashReduct = 0;                 // paid in since this launch, for the purchase or level on sale
  bool isCoinsEffectWorking = false;  // the spend coins have played during this visit

  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // One step, as the repeating call runs it.
  void PayInStep();

 protected:
  explicit PurchaseZone(const PayInRules& rules) : rules_(&rules) {}

  const PayInRules& rules() const { return *rules_; }

  // Whether entering starts paying in (not bought, a level priced).
  virtual bool OnSale() const = 0;
  // The cash taken by this step; `cash` is the balance, at least 1.
  virtual int StepAmount(int cash) { return cash > 0 ? 1 : 0; }
  // The price in force (the remaining amount loaded when the purchase or level went on sale)
  // and the suffix of its "AreaPrice" key.
  virtual int PriceOnSale() const = 0;
  virtual const std::string& RemainingKey() const = 0;
  // A step was paid: show `remaining` (label, bar).
  virtual void ShowRemaining(int remaining) = 0;
  // The whole price is in.
  virtual void PaidInFull() = 0;
  // The step's interval, for a zone whose interval is a field of its own.
  virtual float StepInterval() const { return rules_->interval; }
  // The player came in / went out (before the pay-in starts or stops).
  virtual void PlayerEntered() {}
  virtual void PlayerLeft() {}

 private:
  const PayInRules* rules_;  // a zone type's constant rules: copies made for prefabs share them
};
