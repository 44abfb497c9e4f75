#pragma once
// The player's timed boosts and the rewarded offers on the shop floor. It sits on the player
// body (offer zones report the player's entry to it, and the player's animations read its
// running flags).
//
// Boosts: the rider and the moving item (skates) each make the player 1.5 times faster, in
// walking and turning, for their duration (180 s); the gloves raise the carrying capacity to
// 15. A boost starts from a rewarded ad's payout, a wheel token or the tutorial's free item,
// shows the countdown panel and ends by putting the stored upgrade levels back on the player
// (PlayerUpgradeManager's start routine). Boosts live in memory only: a boost running when the
// game closes is lost; the tokens are what is stored.
//
// Offers: once the tutorial is past step 10 (the tutorial enables this component then), a
// cash bundle and a speed offer appear at random spots of the shop the player is in, each
// renewed every 30 s. Walking onto one ("ADArea" zone with its AdsType) opens its panel;
// the panel's watch button asks the ad service for a rewarded ad of that kind, and the payout
// comes back on the hub (OnRewardedAdSuccess). The free item waits on the floor 1 s after
// start until it is taken once ("_FreeItemTutorial").
//
// Only one boost counts down at a time (rider, then moving item, then gloves), once a frame
// whoever drives it: this component while enabled, PlayerIAPModifier while it is not.
//
// Declared here, below the interface, the upgrades and the tutorial it works with; its
// members are defined in game/progression/PlayerIAP.cpp, where those are visible.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

class PlayerUpgradeManager;

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class PlayerIAP final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerIAP)

 public:
  static constexpr float kSpeedBoostFactor = 1.5f;  // walking and turning while a speed boost runs
  static constexpr int kGlovesCapacityLevel = 5;    // the capacity track's level the gloves put in force
  static constexpr int kGlovesMaxStack = 15;        // what the player carries with the gloves
  static constexpr int kRewardMoney = 2000;         // the cash offer's payout
  static constexpr float kOfferSeconds = 30.0f;     // first offers after start, and each renewal
  static constexpr float kOfferRepeatSeconds = 10.0f;
  static constexpr float kFreeItemDelaySeconds = 1.0f;
  static constexpr float kCheckShopsDelaySeconds = 2.0f;
  static constexpr float kCircleTweenSeconds = 0.1f;
  static constexpr int kOffersAfterStep = 10;  // offers run once the stored step is above it

  // ---- content ------------------------------------------------------------------------------
  std::vector<engine::Ref<engine::GameObject>> IAPRider;  // shown while the rider boost runs
  bool isRiderActive = false;                             // the rider boost runs: the stick drives "Segway"
  float MaxTimeForIAPRider = 180.0f;
  float tempTimeForIAPRider = 180.0f;  // seconds left (set to the maximum on start and at each end)

  std::vector<engine::Ref<engine::GameObject>> IAPMovingItem;  // shown while the skates run
  bool isMovingItemActive = false;                             // the skates run: "MoveSpeed" 0.5
  float MaxTimeForMovingItem = 180.0f;
  engine::Ref<engine::GameObject> FreeItemsPanel;   // the free-item offer panel
  engine::Ref<engine::GameObject> FreeItemsObject;  // the free-item pick-up on the floor
  float tempTimeForMovingItem = 180.0f;

  std::vector<engine::Ref<engine::GameObject>> IAPGlovesItem;
  bool isGlovesActive = false;  // the gloves run: a larger carrying capacity
  float MaxTimeForGloves = 180.0f;
  float tempTimeForGloves = 180.0f;

  // Puts the stored levels back when a boost ends; the registry's when left empty.
  engine::Ref<PlayerUpgradeManager> playerManger;

  // Older pick-up lists: only their first elements are ever hidden.
  std::vector<engine::Ref<engine::GameObject>> IAPObjects;
  std::vector<engine::Ref<engine::GameObject>> IAPWheelsObjects;
  std::vector<engine::Ref<engine::GameObject>> MoneyObject;
  std::vector<Helper::RewardedObjects> rewardedObjects;  // one per shop, by the Shop value

  Helper::AdsTypes types = Helper::AdsTypes::Money;  // the kind of the offer panel open now

  engine::Ref<engine::GameObject> TimerPanel;  // the boost countdown
  engine::Ref<engine::ui::Text> TimerText;
  engine::Ref<engine::ui::Image> RewardedImage;  // the running boost's icon
  engine::Ref<engine::ui::Image> TimerCircle;    // the countdown ring
  std::vector<std::string> RewardSprite;         // sprite names: [0] rider, [1] moving item, [2] gloves

  int totalShops = 0;
  int prevRandomPoint = 0;
  int prevRandomPointForWheels = 0;
  engine::Ref<engine::GameObject> prevSkatesObject;  // the pick-ups shown now
  engine::Ref<engine::GameObject> prevWheelObject;
  engine::Ref<engine::GameObject> prevMoneyObject;
  int RandomPoint = 0;  // last index drawn from a skates list
  int RandomPointForWheels = 0;
  bool isOpened = false;  // an offer panel is open: the player stands in an offer zone

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // ---- boosts -------------------------------------------------------------------------------
  void ActiveIAPRider();
  void ActiveMovingItem();
  void ActiveGloves();
  // Counts the first running boost down by the frame's time; a second call in the same frame
  // does nothing.
  void ModifierUpdate();
  // "{0} min {1:F0} sec": whole minutes of the whole seconds left, and the seconds past them
  // rounded: 125.4 -> "2 min 5 sec", 59.6 -> "0 min 60 sec".
  static std::string CountdownText(float secondsLeft);

  // ---- offers -------------------------------------------------------------------------------
  void ActiveRandomPoints();
  void ActiveRandomMoneyReward();
  void ActiveFreeItemPanel();
  void FreeMovingItems();
  void falseActiveRewardedSpeedObject();
  void ShowRewardedAds();
  void ShowRewardedADByButton();
  void RewardMoney(int amount);
  void DelayCheckTotalShop();
  // A rewarded ad paid out (the hub's OnRewardedAdSuccess): the offer kinds are this one's.
  void OnRewardedAd(Helper::AdsTypes kind);

 private:
  enum class Boost { Rider, MovingItem, Gloves };
  void StartBoost(Boost boost);
  void EndBoost(Boost boost);
  bool CountDown(Boost boost);  // false when that boost is not running
  // The current shop's spots; nullptr (with one line) when the shop has no entry.
  const Helper::RewardedObjects* CurrentShopSpots();
  void ShowPointerImage(bool shown);
  PlayerUpgradeManager* Upgrades();

  bool subscribed_ = false;
  uint64_t countedFrame_ = UINT64_MAX;  // the frame a boost last counted down in
  int reportedShop_ = -1;               // the shop whose missing spots were reported last
  engine::TweenHandle circleTween_;
};
