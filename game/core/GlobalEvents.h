#pragma once
// The game's event hub: interface buttons and stations raise events here, and the managers
// that carry out upgrades, hires and currency changes listen. One handler list per event;
// raising an event nobody listens to does nothing. Only the two currency events carry
// arguments; every other listener reads the state it needs itself. The hub is for fan-out
// (several listeners, or listeners the raiser does not know); a call with one known receiver
// is a direct call.
//
// Each world's game session (GameSession.h) owns one hub; the game runs on one thread, so
// raising is a plain loop over the list. The static operations reach the hub of the world
// being stepped (engine::World::Current()); a listener that has its own world at hand adds
// itself to that world's lists:
//
//   void OnEnable() override  {
//   GlobalEvents::SubscribeUpgradePlayerSpeed(GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this)); }
//   void OnDisable() override {
//   GlobalEvents::UnsubscribeUpgradePlayerSpeed(GlobalEvents::Handler::Of<&PlayerUpgradeManager::UpgradeSpeed>(this));
//   } GlobalEvents::Of(*world()).OnCurrencyAddition +=
//   GlobalEvents::CurrencyHandler::Of<&_CoinsManager::AddCurrency>(this);
//   GlobalEvents::InvokeCoinsAddition(Helper::CurrencyTypes::Cash, 150);
//
// List semantics (raises keep the list they began with, double subscriptions, removal,
// destroyed listeners skipped) are GameEvent's. When the session goes with its world, its
// hub goes too.
#include <cassert>

#include "game/core/GameEvent.h"
#include "game/core/Helper.h"

namespace engine {
class World;
}

class GlobalEvents {
 public:
  GlobalEvents() = default;
  GlobalEvents(const GlobalEvents&) = delete;
  GlobalEvents& operator=(const GlobalEvents&) = delete;

  using Handler = Delegate<>;
  using OnUpdatePlayerSpeed = Delegate<>;  // the speed event's own callback type
  using CurrencyHandler = Delegate<Helper::CurrencyTypes, int>;
  using RewardHandler = Delegate<Helper::AdsTypes>;

  // The hub of `world`'s game session (attached when the world has none yet).
  static GlobalEvents& Of(engine::World& world);
  // The hub of the world being stepped; nullptr when there is no world.
  static GlobalEvents* Current();

  // ---- the events ---------------------------------------------------------------------------
  GameEvent<> OnUpdatePlayerCapacity;
  GameEvent<> OnUpdatePlayerCapacityRewarded;
  GameEvent<> UpgradePlayerSpeed;
  GameEvent<> UpgradePlayerSpeedRewarded;
  GameEvent<> OnUpdateCurrencyText;                           // listeners add and remove on the list directly
  GameEvent<Helper::CurrencyTypes, int> OnCurrencyReduction;  // likewise
  GameEvent<Helper::CurrencyTypes, int> OnCurrencyAddition;   // likewise
  GameEvent<> OnUpdatePackageTable;
  GameEvent<> OnEmployeeHire;
  GameEvent<> OnEmployeeHireReward;
  GameEvent<> OnUpdateEmployeeSpeed;
  GameEvent<> OnUpdateEmployeeSpeedReward;
  GameEvent<> OnUpdateEmployeeCapacity;
  GameEvent<> OnUpdateEmployeeCapacityReward;
  GameEvent<> GetCoinsFromSpecialOrder;
  // A rewarded ad paid out (the ad component, 0.15 s real time after the payout) for the
  // reward kind its requester set. Each kind's owner listens and acts on its own kinds only:
  // the ad component sits below the managers it rewards and cannot call them.
  GameEvent<Helper::AdsTypes> OnRewardedAdSuccess;

  // ---- raising (nothing happens with no world) -------------------------------------------------
  static void InvokePlayerCapacity() { Raise(&GlobalEvents::OnUpdatePlayerCapacity); }
  static void InvokePlayerCapacityRewarded() { Raise(&GlobalEvents::OnUpdatePlayerCapacityRewarded); }
  static void InvokePlayerSpeed() { Raise(&GlobalEvents::UpgradePlayerSpeed); }
  static void InvokePlayerSpeedRewarded() { Raise(&GlobalEvents::UpgradePlayerSpeedRewarded); }
  static void InvokeUpdateCurrencyText() { Raise(&GlobalEvents::OnUpdateCurrencyText); }
  static void InvokeCoinReduction(Helper::CurrencyTypes type, int amount) {
    Raise(&GlobalEvents::OnCurrencyReduction, type, amount);
  }
  static void InvokeCoinsAddition(Helper::CurrencyTypes type, int amount) {
    Raise(&GlobalEvents::OnCurrencyAddition, type, amount);
  }
  static void InvokePackageTable() { Raise(&GlobalEvents::OnUpdatePackageTable); }
  static void InvokeEmployeeHire() { Raise(&GlobalEvents::OnEmployeeHire); }
  static void InvokeEmployeeHireRewarded() { Raise(&GlobalEvents::OnEmployeeHireReward); }
  static void InvokeUpdateEmployeeSpeed() { Raise(&GlobalEvents::OnUpdateEmployeeSpeed); }
  static void InvokeUpdateEmployeeSpeedRewarded() { Raise(&GlobalEvents::OnUpdateEmployeeSpeedReward); }
  static void InvokeUpdateEmployeeCapacity() { Raise(&GlobalEvents::OnUpdateEmployeeCapacity); }
  static void InvokeUpdateEmployeeCapacityRewarded() { Raise(&GlobalEvents::OnUpdateEmployeeCapacityReward); }
  static void InvokeCoinsFromSpecialOrder() { Raise(&GlobalEvents::GetCoinsFromSpecialOrder); }
  static void InvokeRewardedAdSuccess(Helper::AdsTypes type) { Raise(&GlobalEvents::OnRewardedAdSuccess, type); }

  // ---- subscribing and leaving (on the current world's hub) ----------------------------------
  static void SubscribeOnUpdatePlayerCapacity(const Handler& h) { Join(&GlobalEvents::OnUpdatePlayerCapacity, h); }
  static void UnsubscribeOnUpdatePlayerCapacity(const Handler& h) { Leave(&GlobalEvents::OnUpdatePlayerCapacity, h); }
  static void SubscribeOnUpdatePlayerCapacityRewarded(const Handler& h) {
    Join(&GlobalEvents::OnUpdatePlayerCapacityRewarded, h);
  }
  static void UnsubscribeOnUpdatePlayerCapacityRewarded(const Handler& h) {
    Leave(&GlobalEvents::OnUpdatePlayerCapacityRewarded, h);
  }
  static void SubscribeUpgradePlayerSpeed(const OnUpdatePlayerSpeed& h) { Join(&GlobalEvents::UpgradePlayerSpeed, h); }
  static void UnsubscribeUpgradePlayerSpeed(const OnUpdatePlayerSpeed& h) {
    Leave(&GlobalEvents::UpgradePlayerSpeed, h);
  }
  static void SubscribeUpgradePlayerSpeedRewarded(const Handler& h) {
    Join(&GlobalEvents::UpgradePlayerSpeedRewarded, h);
  }
  static void UnsubscribeUpgradePlayerSpeedRewarded(const Handler& h) {
    Leave(&GlobalEvents::UpgradePlayerSpeedRewarded, h);
  }
  static void SubscribeOnUpdatePackageTable(const Handler& h) { Join(&GlobalEvents::OnUpdatePackageTable, h); }
  static void UnsubscribeOnUpdatePackageTable(const Handler& h) { Leave(&GlobalEvents::OnUpdatePackageTable, h); }
  static void SubscribeOnEmployeeHire(const Handler& h) { Join(&GlobalEvents::OnEmployeeHire, h); }
  static void UnsubscribeOnEmployeeHire(const Handler& h) { Leave(&GlobalEvents::OnEmployeeHire, h); }
  static void SubscribeOnEmployeeHireReward(const Handler& h) { Join(&GlobalEvents::OnEmployeeHireReward, h); }
  static void UnsubscribeOnEmployeeHireReward(const Handler& h) { Leave(&GlobalEvents::OnEmployeeHireReward, h); }
  static void SubscribeOnUpdateEmployeeSpeed(const Handler& h) { Join(&GlobalEvents::OnUpdateEmployeeSpeed, h); }
  static void UnsubscribeOnUpdateEmployeeSpeed(const Handler& h) { Leave(&GlobalEvents::OnUpdateEmployeeSpeed, h); }
  static void SubscribeOnUpdateEmployeeSpeedReward(const Handler& h) {
    Join(&GlobalEvents::OnUpdateEmployeeSpeedReward, h);
  }
  static void UnsubscribeOnUpdateEmployeeSpeedReward(const Handler& h) {
    Leave(&GlobalEvents::OnUpdateEmployeeSpeedReward, h);
  }
  static void SubscribeOnUpdateEmployeeCapacity(const Handler& h) { Join(&GlobalEvents::OnUpdateEmployeeCapacity, h); }
  static void UnsubscribeOnUpdateEmployeeCapacity(const Handler& h) {
    Leave(&GlobalEvents::OnUpdateEmployeeCapacity, h);
  }
  static void SubscribeOnUpdateEmployeeCapacityReward(const Handler& h) {
    Join(&GlobalEvents::OnUpdateEmployeeCapacityReward, h);
  }
  static void UnsubscribeOnUpdateEmployeeCapacityReward(const Handler& h) {
    Leave(&GlobalEvents::OnUpdateEmployeeCapacityReward, h);
  }
  static void SubscribeGetCoinsFromSpecialOrder(const Handler& h) { Join(&GlobalEvents::GetCoinsFromSpecialOrder, h); }
  static void UnsubscribeGetCoinsFromSpecialOrder(const Handler& h) {
    Leave(&GlobalEvents::GetCoinsFromSpecialOrder, h);
  }
  static void SubscribeOnRewardedAdSuccess(const RewardHandler& h) { Join(&GlobalEvents::OnRewardedAdSuccess, h); }
  static void UnsubscribeOnRewardedAdSuccess(const RewardHandler& h) { Leave(&GlobalEvents::OnRewardedAdSuccess, h); }

  // Empties every list of this hub.
  void ClearAll();

 private:
  template <class... A, class... V>
  static void Raise(GameEvent<A...> GlobalEvents::*event, V... args) {
    if (GlobalEvents* hub = Current()) (hub->*event).Invoke(args...);
  }
  template <class... A>
  static void Join(GameEvent<A...> GlobalEvents::*event, const Delegate<A...>& h) {
    GlobalEvents* hub = Current();
    assert(hub && "subscribing to the event hub with no world: a listener lives in one");
    if (hub) (hub->*event).Add(h);
  }
  template <class... A>
  static void Leave(GameEvent<A...> GlobalEvents::*event, const Delegate<A...>& h) {
    if (GlobalEvents* hub = Current()) (hub->*event).Remove(h);
  }
};
