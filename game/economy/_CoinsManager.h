#pragma once
// The currency ledger: the one component that changes the three balances for ordinary gains
// and spends. Nothing calls it directly; gameplay raises GlobalEvents::InvokeCoinsAddition or
// InvokeCoinReduction and the ledger, subscribed from its Start, applies the change to the
// stored balance at once ("Cash", "Diamond", "Coins"; there is no in-memory copy) and raises
// OnUpdateCurrencyText so the interface reads the balances again and redraws its labels.
//
// The ledger sets no bound: a reduction larger than the balance is applied as it comes and
// leaves it negative. Whoever spends tests the balance first.
//
// Exactly one per scene: a second one would apply every event twice. Events raised before
// its Start, or while none exists, change nothing.
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/Helper.h"

class _CoinsManager final : public engine::Behaviour {
  ENGINE_COMPONENT(_CoinsManager)

 public:
  // The first ledger created; a later one does not replace it.
  static inline engine::InstanceSlot<_CoinsManager> Instance;

  void Awake() override;
  // Redraws the labels once with the stored balances, then subscribes to both events.
  void Start() override;
  void OnDestroy() override;

  // Handlers of OnCurrencyAddition / OnCurrencyReduction. A currency value outside the three
  // changes no balance; the labels are refreshed in every case.
  void AddCurrency(Helper::CurrencyTypes type, int amount);
  void ReductCurrency(Helper::CurrencyTypes type, int amount);

 private:
  bool subscribed_ = false;
};
