#include "game/zones/PurchaseZone.h"

#include <cassert>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/Helper.h"
#include "game/zones/ZoneLinks.h"

void PurchaseZone::OnDisable() { CancelInvoke(rules_->stepName); }

void PurchaseZone::OnTriggerEnter(engine::Collider& other) {
  if (!ZoneLinks::IsPlayer(other) || !OnSale()) return;
  PlayerEntered();
  CancelInvoke(rules_->stepName);  // one repetition, whatever the contacts
  // Paying in is per-frame work: a step a frame at most, so a zone fills over a moment the
  // player sees, however short the interval.
  InvokeRepeating(
      rules_->stepName, rules_->firstStepSeconds, StepInterval(), [this] { PayInStep(); }, Repeat::OncePerFrame);
}

void PurchaseZone::OnTriggerExit(engine::Collider& other) {
  if (!ZoneLinks::IsPlayer(other)) return;
  PlayerLeft();
  isCoinsEffectWorking = false;
  CancelInvoke(rules_->stepName);
  if (rules_->leavingStopsSound) ZoneLinks::StopCashInvest();
}

void PurchaseZone::PayInStep() {
  const int cash = GlobalData::Cash;
  bool refused = cash < 1;
  if (rules_->refuseWhileSteering && !refused) {
    const engine::Input* input = world() ? world()->GetModule<engine::Input>() : nullptr;
    refused = input && input->ScreenTouched();
  }
  if (refused) {
    if (rules_->refusalShown) {
      ZoneLinks::StopCashInvest();
      ZoneLinks::ShakeCashCounter(*world());
    }
    return;
  }
  const int step = StepAmount(cash);
  // The caller tests the balance: a step never takes more than it holds.
  assert(step >= 1 && step <= cash);
  CashReduct += step;
  GlobalEvents::InvokeCoinReduction(Helper::CurrencyTypes::Cash, step);
  // What is left is stored with the balance it came from, in the same frame.
  const int remaining = PriceOnSale() - CashReduct;
  GlobalData::SetAreaPricePref(RemainingKey(), remaining);
  ZoneLinks::StepFeedback();
  ShowRemaining(remaining);
  if (!isCoinsEffectWorking) {
    isCoinsEffectWorking = true;
    ZoneLinks::PlaySpendCoins();
  }
  if (CashReduct >= PriceOnSale()) {
    CancelInvoke(rules_->stepName);
    PaidInFull();
  }
}
