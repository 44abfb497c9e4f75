#pragma once
// The game's event hub: interface buttons and stations raise events here, and the managers
// that carry out upgrades, hires and currency changes listen. One handler list per event;
// raising an event nobody listens to does nothing. Only the two currency events carry
// arguments; every other listener reads the state it needs itself.
//
//   void OnEnable() override  { GlobalEvents::SubscribeUpgradePlayerSpeed(GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this)); }
//   void OnDisable() override { GlobalEvents::UnsubscribeUpgradePlayerSpeed(GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this)); }
//   GlobalEvents::OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&_CoinsManager::AddCurrency>(this);
//   GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, 150);
//
// List semantics (snapshot raises, double subscriptions, removal) are GameEvent's.
//
// The lists are process-wide. ClearAll() empties every one of them; the game session
// (GameSession.h) calls it when its world goes away, and tests that raise events without a
// session call it themselves between cases.
#include "game/core/GameEvent.h"
#include "game/core/Helper.h"

class GlobalEvents {
 public:
  GlobalEvents() = delete;

  using Handler = Delegate<>;
  using OnUpdatePlayerSpeed = Delegate<>;  // the speed event's own callback type
  using CurrencyHandler = Delegate<Helper::CurrencyTypes, int>;

  // ---- the events ---------------------------------------------------------------------------
  static inline GameEvent<> OnUpdatePlayerCapacity;
  static inline GameEvent<> OnUpdatePlayerCapacityRewarded;
  static inline GameEvent<> UpgradePlayerSpeed;
  static inline GameEvent<> UpgradePlayerSpeedRewarded;
  static inline GameEvent<> OnUpdateCurrencyText;  // listeners add and remove on the list directly
  static inline GameEvent<Helper::CurrencyTypes, int> OnCurrencyReduction;  // likewise
  static inline GameEvent<Helper::CurrencyTypes, int> OnCurrencyAddition;   // likewise
  static inline GameEvent<> OnUpdatePackageTable;
  static inline GameEvent<> OnEmployeeHire;
  static inline GameEvent<> OnEmployeeHireReward;
  static inline GameEvent<> OnUpdateEmployeeSpeed;
  static inline GameEvent<> OnUpdateEmployeeSpeedReward;
  static inline GameEvent<> OnUpdateEmployeeCapacity;
  static inline GameEvent<> OnUpdateEmployeeCapacityReward;
  static inline GameEvent<> GetCoinsFromSpecialOrder;

  // ---- raising ------------------------------------------------------------------------------
  static void InvokePlayerCapacity() { OnUpdatePlayerCapacity.Invoke(); }
  static void InvokePlayerCapacityRewarded() { OnUpdatePlayerCapacityRewarded.Invoke(); }
  static void InvokePlayerSpeed() { UpgradePlayerSpeed.Invoke(); }
  static void InvokePlayerSpeedRewarded() { UpgradePlayerSpeedRewarded.Invoke(); }
  static void InvokeUpdateCurrencyText() { OnUpdateCurrencyText.Invoke(); }
  static void InvokeCoinReduction(Helper::CurrencyTypes type, int amount) { OnCurrencyReduction.Invoke(type, amount); }
  static void InvokeCoinsAddition(Helper::CurrencyTypes type, int amount) { OnCurrencyAddition.Invoke(type, amount); }
  static void InvokePackageTable() { OnUpdatePackageTable.Invoke(); }
  static void InvokeEmployeeHire() { OnEmployeeHire.Invoke(); }
  static void InvokeEmployeeHireRewarded() { OnEmployeeHireReward.Invoke(); }
  static void InvokeUpdateEmployeeSpeed() { OnUpdateEmployeeSpeed.Invoke(); }
  static void InvokeUpdateEmployeeSpeedRewarded() { OnUpdateEmployeeSpeedReward.Invoke(); }
  static void InvokeUpdateEmployeeCapacity() { OnUpdateEmployeeCapacity.Invoke(); }
  static void InvokeUpdateEmployeeCapacityRewarded() { OnUpdateEmployeeCapacityReward.Invoke(); }
  static void InvokeCoinsFromSpecialOrder() { GetCoinsFromSpecialOrder.Invoke(); }

  // ---- subscribing and leaving ----------------------------------------------------------------
  static void SubscribeOnUpdatePlayerCapacity(const Handler& h) { OnUpdatePlayerCapacity.Add(h); }
  static void UnsubscribeOnUpdatePlayerCapacity(const Handler& h) { OnUpdatePlayerCapacity.Remove(h); }
  static void SubscribeOnUpdatePlayerCapacityRewarded(const Handler& h) { OnUpdatePlayerCapacityRewarded.Add(h); }
  static void UnsubscribeOnUpdatePlayerCapacityRewarded(const Handler& h) { OnUpdatePlayerCapacityRewarded.Remove(h); }
  static void SubscribeUpgradePlayerSpeed(const OnUpdatePlayerSpeed& h) { UpgradePlayerSpeed.Add(h); }
  static void UnsubscribeUpgradePlayerSpeed(const OnUpdatePlayerSpeed& h) { UpgradePlayerSpeed.Remove(h); }
  static void SubscribeUpgradePlayerSpeedRewarded(const Handler& h) { UpgradePlayerSpeedRewarded.Add(h); }
  static void UnsubscribeUpgradePlayerSpeedRewarded(const Handler& h) { UpgradePlayerSpeedRewarded.Remove(h); }
  static void SubscribeOnUpdatePackageTable(const Handler& h) { OnUpdatePackageTable.Add(h); }
  static void UnsubscribeOnUpdatePackageTable(const Handler& h) { OnUpdatePackageTable.Remove(h); }
  static void SubscribeOnEmployeeHire(const Handler& h) { OnEmployeeHire.Add(h); }
  static void UnsubscribeOnEmployeeHire(const Handler& h) { OnEmployeeHire.Remove(h); }
  static void SubscribeOnEmployeeHireReward(const Handler& h) { OnEmployeeHireReward.Add(h); }
  static void UnsubscribeOnEmployeeHireReward(const Handler& h) { OnEmployeeHireReward.Remove(h); }
  static void SubscribeOnUpdateEmployeeSpeed(const Handler& h) { OnUpdateEmployeeSpeed.Add(h); }
  static void UnsubscribeOnUpdateEmployeeSpeed(const Handler& h) { OnUpdateEmployeeSpeed.Remove(h); }
  static void SubscribeOnUpdateEmployeeSpeedReward(const Handler& h) { OnUpdateEmployeeSpeedReward.Add(h); }
  static void UnsubscribeOnUpdateEmployeeSpeedReward(const Handler& h) { OnUpdateEmployeeSpeedReward.Remove(h); }
  static void SubscribeOnUpdateEmployeeCapacity(const Handler& h) { OnUpdateEmployeeCapacity.Add(h); }
  static void UnsubscribeOnUpdateEmployeeCapacity(const Handler& h) { OnUpdateEmployeeCapacity.Remove(h); }
  static void SubscribeOnUpdateEmployeeCapacityReward(const Handler& h) { OnUpdateEmployeeCapacityReward.Add(h); }
  static void UnsubscribeOnUpdateEmployeeCapacityReward(const Handler& h) {
    OnUpdateEmployeeCapacityReward.Remove(h);
  }
  static void SubscribeGetCoinsFromSpecialOrder(const Handler& h) { GetCoinsFromSpecialOrder.Add(h); }
  static void UnsubscribeGetCoinsFromSpecialOrder(const Handler& h) { GetCoinsFromSpecialOrder.Remove(h); }

  // Empties every list (a world went away: its listeners with it).
  static void ClearAll();
};
