#pragma once
// The game's one gateway to the ad mediation service (the world's engine::AdNetwork). At
// start it initialises the service with the deployment's SDK key; once the service says it
// is ready it keeps one interstitial, one rewarded ad and one rewarded interstitial loaded
// (a failed load tries again 2^min(6, failures in a row) seconds later, on game time; a
// display failure or a dismissal loads the next at once), creates the banner (top, hidden
// until ToggleBannerVisibility) and the medium rectangle (bottom, never shown), and shows
// the app-open ad when one is ready, now and on every return from the background. Every
// paid impression is reported to the event analytics service as "ad_impression".
//
// A rewarded request: the requester writes `Type` and calls ShowRewardedAd(); nothing
// loaded means nothing happens. 0.15 s of real time after the ad paid out (its reward
// event comes as the player closes a rewarded ad that ran its length; one skipped before
// pays nothing), AllRewardedAds_Success hands the reward on by `Type` through the hub
// (GlobalEvents::OnRewardedAdSuccess): this component sits below the upgrade, staff and
// interface managers that carry the rewards out, and each of them listens for its kinds.
//
// The key and the unit identifiers are deployment settings (engine::SettingKeys::kAds...),
// read at start and never logged. A world without an ad network has no ads: every
// operation then does nothing. The first HomeScreen started is `instance` (each start takes
// the slot, as a second copy would), and its object survives scene loads.
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/Helper.h"

class HomeScreen final : public engine::Behaviour {
  ENGINE_COMPONENT(HomeScreen)

 public:
  static inline engine::InstanceSlot<HomeScreen> instance;

  // Read from the deployment settings at start; never content.
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string RewardedInterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string MRecAdUnitId;
  std::string AppOpenAdUnitId;

  Helper::AdsTypes Type = Helper::AdsTypes::Money;  // written by the requester before ShowRewardedAd
  bool isBannerShowing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  int rewardedInterstitialRetryAttempt = 0;

  static constexpr float kRewardDispatchSeconds = 0.15f;  // real time after the payout
  static constexpr int kMaxRetryExponent = 6;             // retries wait at most 2^6 = 64 s

  void Reflect(engine::Reflector& r) override { r.Field("Type", Type); }

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // ---- operations ---------------------------------------------------------------------------
  // Stores "FirstAdToPlay" = 1, then shows an interstitial if one is ready.
  void ShowInterstitial();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ToggleBannerVisibility();
  void HideBanner();
  void ToggleMRecVisibility();
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  // The app-open ad if one is ready, else a load for next time.
  void ShowAdIfReady();
  // Logs "rewarded Type <name>" and hands the reward of `Type` to its owner.
  void AllRewardedAds_Success();

  // The wait after `failures` failed loads in a row: 2^min(6, failures) seconds.
  static float RetryDelaySeconds(int failures);
  // Whether the service answered the initialisation (the formats are being kept loaded).
  bool initialized() const { return initialized_; }

 private:
  engine::AdNetwork* Network() const;
  void OnSdkInitialized(engine::AdNetwork& network);
  void OnAdEvent(const engine::AdEvent& e);
  void OnFullScreenEvent(const engine::AdEvent& e, const char* name, int& retryAttempt, const char* loadName,
                         void (HomeScreen::*load)());
  void OnBannerEvent(const engine::AdEvent& e, const char* name);
  void ReportAdRevenue(const engine::AdEvent& e);

  std::string platformName_;
  bool initialized_ = false;
};
