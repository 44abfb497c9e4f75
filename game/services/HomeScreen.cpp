/*
 * Runs the ads by polling: Start reads the unit identifiers and begins the initialisation, and
 * Update walks the network's events each frame. The initialisation event sets up the formats once;
 * after it, events go through OnAdEvent to one handler shared by the full-screen formats and one
 * shared by the banners. Those full-screen events keep the cycle going, since a dismissal, a
 * display failure or a failed load leads to the next load. The show operations only test readiness
 * and show, and rewards leave through GlobalEvents after a short delay.
 */
#include "game/services/HomeScreen.h"

#include <algorithm>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

namespace {

using engine::AdEvent;
using engine::AdEventKind;
using engine::AdFormat;

std::string CodeOf(const AdEvent& e) { return engine::AdErrorCodeName(e.error); }

}  // namespace

// Looked up afresh on each use and null in a world without ads, so every caller tests it.
engine::AdNetwork* HomeScreen::Network() const { return engine::AdNetwork::Of(world()); }

// One failure gives 2 s, three give 8 s, and six or more give 64 s. The clamp also keeps the shift
// defined, as a long run of failures would otherwise shift past the width of an int.
float HomeScreen::RetryDelaySeconds(int failures) {
  const int exponent = std::clamp(failures, 0, kMaxRetryExponent);
  return static_cast<float>(1 << exponent);
}

void HomeScreen::Start() {
  // The diagnostic log stays on: it carries the game's reports of bad content and stored
  // values, which must reach whoever looks, ads or not.
  instance = this;
  // The slot and the persistence are settled before the early return below, so other components
  // find this object even where there are no ads.
  gameObject()->MarkPersistent();

  engine::AdNetwork* network = Network();
  const engine::PlatformServices* services = engine::PlatformServices::Of(world());
  if (!network || !services) {
    engine::Log::Info("HomeScreen: this game runs without an ad network; no ads are shown");
    return;
  }
  const engine::Settings& settings = services->settings();
  using namespace engine::SettingKeys;
  // The identifiers must be in place before InitializeSdk, because OnSdkInitialized passes them to
  // the first loads and to the banner creation.
  InterstitialAdUnitId = settings.GetString(kAdsInterstitialAdUnitId);
  RewardedAdUnitId = settings.GetString(kAdsRewardedAdUnitId);
  RewardedInterstitialAdUnitId = settings.GetString(kAdsRewardedInterstitialAdUnitId);
  BannerAdUnitId = settings.GetString(kAdsBannerAdUnitId);
  MRecAdUnitId = settings.GetString(kAdsMRecAdUnitId);
  AppOpenAdUnitId = settings.GetString(kAdsAppOpenAdUnitId);
  platformName_ = settings.GetString(kAdsPlatformName);
  // The service answers on a later frame (Update hears it); the key goes no further.
  network->SetSdkKey(settings.GetString(kAdsSdkKey));
  network->InitializeSdk();
}

void HomeScreen::Update() {
  engine::AdNetwork* network = Network();
  if (!network) return;
  // initialized_ is tested for each event, so events that follow the initialisation in the same
  // batch are already handled.
  for (const AdEvent& e : network->events()) {
    if (e.kind == AdEventKind::SdkInitialized) {
      OnSdkInitialized(*network);
      continue;
    }
    // Before the initialisation nothing is listened to (the formats are not set up yet).
    if (initialized_) OnAdEvent(e);
  }
}

void HomeScreen::OnSdkInitialized(engine::AdNetwork& network) {
  // A repeated initialisation event stops here; otherwise the banners would be created and the
  // formats loaded a second time.
  if (initialized_) return;
  initialized_ = true;
  // First: the app-open ad (its hidden event loads the next one).
  ShowAdIfReady();
  // Then the formats, in this order.
  engine::Log::Info("Ad mediation initialized");
  LoadInterstitial();
  LoadRewardedAd();
  LoadRewardedInterstitialAd();
  network.CreateBanner(AdFormat::Banner, BannerAdUnitId, engine::BannerPosition::TopCenter);
  network.SetBannerBackgroundColor(AdFormat::Banner, 0.0f, 0.0f, 0.0f, 1.0f);
  network.CreateBanner(AdFormat::MRec, MRecAdUnitId, engine::BannerPosition::BottomCenter);
}

// Revenue is taken out first because it is treated alike whatever the format. The rest is routed
// by format, and each full-screen format hands over its own retry counter and load method, so
// their failures are counted apart.
void HomeScreen::OnAdEvent(const AdEvent& e) {
  if (e.kind == AdEventKind::RevenuePaid) {
    // The five formats the game reports; a rewarded interstitial never shows.
    if (e.format != AdFormat::RewardedInterstitial) ReportAdRevenue(e);
    return;
  }
  switch (e.format) {
    case AdFormat::Interstitial:
      OnFullScreenEvent(e, "Interstitial", interstitialRetryAttempt, "LoadInterstitial", &HomeScreen::LoadInterstitial);
      break;
    case AdFormat::Rewarded:
      OnFullScreenEvent(e, "Rewarded ad", rewardedRetryAttempt, "LoadRewardedAd", &HomeScreen::LoadRewardedAd);
      break;
    case AdFormat::RewardedInterstitial:
      OnFullScreenEvent(e, "Rewarded interstitial ad", rewardedInterstitialRetryAttempt, "LoadRewardedInterstitialAd",
                        &HomeScreen::LoadRewardedInterstitialAd);
      break;
    case AdFormat::Banner:
      OnBannerEvent(e, "Banner ad");
      break;
    case AdFormat::MRec:
      OnBannerEvent(e, "MRec ad");
      break;
    case AdFormat::AppOpen:
      // Only the dismissal is acted on. After a failed app-open load, the next attempt comes from
      // ShowAdIfReady.
      if (e.kind == AdEventKind::Hidden)
        if (engine::AdNetwork* network = Network()) network->LoadAd(AdFormat::AppOpen, AppOpenAdUnitId);
      break;
  }
}

// `retryAttempt` refers to the format's own member, so changes here last between events. `load` is
// the method that requests the same format again, and `loadName` is the name its delayed call is
// scheduled under.
void HomeScreen::OnFullScreenEvent(const AdEvent& e, const char* name, int& retryAttempt, const char* loadName,
                                   void (HomeScreen::*load)()) {
  const std::string who(name);
  // The interstitial listens to loads, failures and dismissals only; the rewarded formats
  // also to displays, clicks and rewards.
  const bool rewarded = e.format != AdFormat::Interstitial;
  switch (e.kind) {
    case AdEventKind::Loaded:
      engine::Log::Info(who + " loaded");
      // A success ends the run of failures, so the next failure waits 2 s again.
      retryAttempt = 0;
      break;
    case AdEventKind::LoadFailed: {
      engine::Log::Info(who + " failed to load with error code: " + CodeOf(e));
      // Counted before the delay is worked out: the first failure waits 2 s, the second 4 s, the
      // third 8 s.
      retryAttempt += 1;
      // The delayed call holds a reference and looks the component up when it fires, so a
      // HomeScreen destroyed during the wait is simply skipped. The event itself is not captured,
      // as it belongs to this frame's batch.
      engine::Ref<HomeScreen> self(this);
      Invoke(loadName, RetryDelaySeconds(retryAttempt), [self, load] {
        if (HomeScreen* home = self.Get()) (home->*load)();
      });
      break;
    }
    case AdEventKind::DisplayFailed:
      // No wait and no change to the counter: this was a failure to display, not to load.
      engine::Log::Info(who + " failed to display with error code: " + CodeOf(e));
      (this->*load)();
      break;
    case AdEventKind::Hidden:
      engine::Log::Info(who + " dismissed");
      (this->*load)();
      break;
    case AdEventKind::Displayed:
      if (rewarded) engine::Log::Info(who + " displayed");
      break;
    case AdEventKind::Clicked:
      if (rewarded) engine::Log::Info(who + " clicked");
      break;
    case AdEventKind::RewardReceived:
      if (!rewarded) break;
      engine::Log::Info(who + " received reward");
      // Only the rewarded ad pays; on real time, so a paused game (time scale 0) still gets it.
      if (e.format == AdFormat::Rewarded) {
        engine::Ref<HomeScreen> self(this);
        // Goes through the tween manager because it can run on real time, which the retry's Invoke
        // does not.
        world()->tweens().DelayedCall(
            kRewardDispatchSeconds,
            [self] {
              // `Type` is read when this call fires, not when the reward event came, so the
              // requester's value has to stay in place until then.
              if (HomeScreen* home = self.Get()) home->AllRewardedAds_Success();
            },
            /*realTime=*/true);
      }
      break;
    default:
      break;
  }
}

// Banner events are only logged; unlike the full-screen formats, a failed load schedules nothing
// here.
void HomeScreen::OnBannerEvent(const AdEvent& e, const char* name) {
  const std::string who(name);
  if (e.kind == AdEventKind::Loaded)
    engine::Log::Info(who + " loaded");
  else if (e.kind == AdEventKind::LoadFailed)
    engine::Log::Info(who + " failed to load with error code: " + CodeOf(e));
  else if (e.kind == AdEventKind::Clicked)
    engine::Log::Info(who + " clicked");
}

void HomeScreen::ReportAdRevenue(const AdEvent& e) {
  // The one place ad revenue leaves the game: straight to the event analytics service (not
  // through the game's wrapper), six parameters in this order.
  engine::AnalyticsServices* analytics = engine::AnalyticsServices::Of(world());
  // In a world without analytics the impression is dropped, not kept for later.
  if (!analytics) return;
  analytics->events().LogEvent("ad_impression", {{"ad_platform", platformName_},
                                                 {"ad_source", e.networkName},
                                                 {"ad_unit_name", e.adUnitId},
                                                 {"ad_format", engine::AdFormatName(e.format)},
                                                 {"value", e.revenue},
                                                 {"currency", "USD"}});
}

// ---- operations -------------------------------------------------------------------------------

void HomeScreen::ShowInterstitial() {
  // Stored before the readiness test, so even a request that finds no ad ends the first-ad branch
  // of GameManager::Update. If that countdown was still running, its remaining seconds carry on
  // under the regular branch.
  GlobalData::SetInt(GlobalData::kFirstAdToPlayKey, 1);
  engine::AdNetwork* network = Network();
  if (network && network->IsAdReady(AdFormat::Interstitial, InterstitialAdUnitId))
    network->ShowAd(AdFormat::Interstitial, InterstitialAdUnitId);
}

// Does not load when nothing is ready: loads come from the initialisation and from the events of
// the previous ad.
void HomeScreen::ShowRewardedAd() {
  engine::AdNetwork* network = Network();
  if (network && network->IsAdReady(AdFormat::Rewarded, RewardedAdUnitId))
    network->ShowAd(AdFormat::Rewarded, RewardedAdUnitId);
}

void HomeScreen::ShowRewardedInterstitialAd() {
  engine::AdNetwork* network = Network();
  if (network && network->IsAdReady(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId))
    network->ShowAd(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

void HomeScreen::ToggleBannerVisibility() {
  engine::AdNetwork* network = Network();
  // Returning before the flip keeps isBannerShowing in step with the calls really made to the
  // network.
  if (!network) return;
  if (!isBannerShowing)
    network->ShowBanner(AdFormat::Banner);
  else
    network->HideBanner(AdFormat::Banner);
  isBannerShowing = !isBannerShowing;
}

// Unlike the toggle, this can be repeated: a hidden banner stays hidden, and the next toggle shows
// it.
void HomeScreen::HideBanner() {
  engine::AdNetwork* network = Network();
  if (!network || !isBannerShowing) return;
  network->HideBanner(AdFormat::Banner);
  isBannerShowing = false;
}

void HomeScreen::ToggleMRecVisibility() {
  engine::AdNetwork* network = Network();
  if (!network) return;
  if (!isMRecShowing)
    network->ShowBanner(AdFormat::MRec);
  else
    network->HideBanner(AdFormat::MRec);
  isMRecShowing = !isMRecShowing;
}

void HomeScreen::LoadInterstitial() {
  if (engine::AdNetwork* network = Network()) network->LoadAd(AdFormat::Interstitial, InterstitialAdUnitId);
}

void HomeScreen::LoadRewardedAd() {
  if (engine::AdNetwork* network = Network()) network->LoadAd(AdFormat::Rewarded, RewardedAdUnitId);
}

void HomeScreen::LoadRewardedInterstitialAd() {
  if (engine::AdNetwork* network = Network())
    network->LoadAd(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// Shows or loads, never both. An ad loaded here is not shown on arrival, since OnAdEvent ignores
// the app-open Loaded event; it waits for the next call.
void HomeScreen::ShowAdIfReady() {
  engine::AdNetwork* network = Network();
  if (!network) return;
  if (network->IsAdReady(AdFormat::AppOpen, AppOpenAdUnitId))
    network->ShowAd(AdFormat::AppOpen, AppOpenAdUnitId);
  else
    network->LoadAd(AdFormat::AppOpen, AppOpenAdUnitId);
}

void HomeScreen::OnApplicationPause(bool paused) {
  // Back from the background: the app-open ad.
  if (!paused) ShowAdIfReady();
}

// Reads `Type` without resetting it, so the last requested kind stays until a requester writes
// another.
void HomeScreen::AllRewardedAds_Success() {
  engine::Log::Info("rewarded Type " + std::string(Helper::NameOf(Type)));
  GlobalEvents::InvokeRewardedAdSuccess(Type);
}
