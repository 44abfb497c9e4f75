/*
 * Simulates an ad network inside the world, with no traffic to a real one. Calls from the game
 * change slot state and queue events in pending_; BeginFrame advances the clock, answers loads
 * that are due, pays banner impressions, ages the ad on screen and publishes the queue as events_
 * for that frame. The SDK key has to be set before InitializeSdk, and loads are filled only once a
 * following BeginFrame has completed the initialization. A full-screen ad goes through LoadAd,
 * ShowAd and CloseAd, while a banner, once created, loads by itself.
 */
#include "engine/ads/AdNetwork.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

constexpr size_t kSdkKeyLength = 86;
constexpr size_t kAdUnitIdLength = 16;

// Splits the formats between the two slot arrays: true means fullScreen_, false means banners_.
// Public calls given a format of the wrong kind do nothing or return a neutral value.
bool IsFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::MRec; }

// What one impression of a format earns on the simulated networks (US dollars), before the
// draw that spreads it between half and one and a half times this.
double BaseRevenue(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial:
      return 0.012;
    case AdFormat::Interstitial:
      return 0.008;
    case AdFormat::AppOpen:
      return 0.006;
    case AdFormat::MRec:
      return 0.002;
    case AdFormat::Banner:
      return 0.0005;
  }
  return 0.0;
}

constexpr const char* kNetworkNames[] = {"SimulatedNetworkA", "SimulatedNetworkB", "SimulatedNetworkC"};

// When the key is absent, out keeps the value it came with and error names the setting.
bool ReadNumber(const Settings& settings, std::string_view key, double& out, std::string& error) {
  if (!settings.Has(key)) {
    error = std::string(key) + ": not set; the ad network needs it in the deployment's settings.json";
    return false;
  }
  out = settings.GetNumber(key, out);
  return true;
}

// The error gives the setting's name and the expected form but not the rejected value, so a
// mistyped key is not copied into the message.
bool CheckText(const Settings& settings, std::string_view key, bool (*isValid)(std::string_view), const char* expected,
               std::string& error) {
  const std::string value = settings.GetString(key);
  if (value.empty()) {
    error = std::string(key) + ": not set; the ad network needs " + expected + " here (settings.json)";
    return false;
  }
  if (!isValid(value)) {
    error = std::string(key) + ": not of the form the ad network takes (" + expected + ")";
    return false;
  }
  return true;
}

}  // namespace

// There is no default case, so a compiler can warn about an unhandled format; a value outside the
// enum falls through to the last return.
const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::RewardedInterstitial:
      return "REWARDED_INTER";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  return "UNKNOWN";
}

const char* AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::InvalidAdUnitId:
      return "InvalidAdUnitId";
    case AdErrorCode::SdkNotInitialized:
      return "SdkNotInitialized";
    case AdErrorCode::AdNotReady:
      return "AdNotReady";
    case AdErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
  }
  return "Unspecified";
}

// Plain character ranges are compared, so the result does not depend on the locale.
bool IsSdkKey(std::string_view key) {
  if (key.size() != kSdkKeyLength) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool IsAdUnitId(std::string_view id) {
  if (id.size() != kAdUnitIdLength) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Stops at the first setting that fails and writes out only after every check has passed, so a
// failed call leaves the caller's config as it was. The key, ad unit identifiers and platform name
// are checked here but not copied into the config, which receives just the five numbers.
bool AdNetworkConfig::FromSettings(const Settings& settings, AdNetworkConfig& out, std::string& error) {
  AdNetworkConfig c;
  // The ranges are the schema's (Settings refuses a file beyond them); here only presence.
  if (!ReadNumber(settings, SettingKeys::kAdsFillRate, c.fillRate, error) ||
      !ReadNumber(settings, SettingKeys::kAdsLoadSeconds, c.loadSeconds, error) ||
      !ReadNumber(settings, SettingKeys::kAdsAdSeconds, c.adSeconds, error) ||
      !ReadNumber(settings, SettingKeys::kAdsAutoCloseSeconds, c.autoCloseSeconds, error) ||
      !ReadNumber(settings, SettingKeys::kAdsBannerRefreshSeconds, c.bannerRefreshSeconds, error))
    return false;
  const char* kKeyForm = "an SDK key: 86 letters, digits or underscores";
  const char* kUnitForm = "an ad unit identifier: 16 lower-case hexadecimal digits";
  if (!CheckText(settings, SettingKeys::kAdsSdkKey, &IsSdkKey, kKeyForm, error)) return false;
  for (std::string_view key :
       {SettingKeys::kAdsInterstitialAdUnitId, SettingKeys::kAdsRewardedAdUnitId, SettingKeys::kAdsBannerAdUnitId,
        SettingKeys::kAdsMRecAdUnitId, SettingKeys::kAdsAppOpenAdUnitId})
    if (!CheckText(settings, key, &IsAdUnitId, kUnitForm, error)) return false;
  if (settings.GetString(SettingKeys::kAdsPlatformName).empty()) {
    error = std::string(SettingKeys::kAdsPlatformName) +
            ": not set; ad revenue is reported under this mediation platform's name (settings.json)";
    return false;
  }
  out = c;
  return true;
}

// The negated comparisons also catch NaN, which fails every ordering test. A fill rate of NaN or
// -1 becomes 0 and 1.5 becomes 1; a negative or infinite duration becomes 0. The banner refresh
// must be above zero, because a zero interval would pay an impression on every frame.
AdNetwork::AdNetwork(AdNetworkConfig config, uint64_t seed) : config_(config), random_(seed ^ 0xad5u) {
  // A config not read through FromSettings (tests) still gets sane numbers.
  if (!(config_.fillRate >= 0.0)) config_.fillRate = 0.0;
  if (config_.fillRate > 1.0) config_.fillRate = 1.0;
  for (double* seconds : {&config_.loadSeconds, &config_.adSeconds, &config_.autoCloseSeconds})
    if (!(*seconds >= 0.0) || !std::isfinite(*seconds)) *seconds = 0.0;
  if (!(config_.bannerRefreshSeconds > 0.0) || !std::isfinite(config_.bannerRefreshSeconds))
    config_.bannerRefreshSeconds = 30.0;
  events_.reserve(16);
  pending_.reserve(16);
}

AdNetwork* AdNetwork::Of(const World* world) { return world ? world->GetModule<AdNetwork>() : nullptr; }

void AdNetwork::SetSdkKey(std::string_view key) { sdkKey_.assign(key); }

// A malformed key leaves both flags false, so a later call with a proper key can still succeed.
// The event is only queued here; the BeginFrame that publishes it also sets initialized_, so
// whoever reads the event finds the network ready.
void AdNetwork::InitializeSdk() {
  if (initialized_ || initializing_) return;
  if (!IsSdkKey(sdkKey_)) {
    Log::Error("Ad network: the SDK key (setting ads.sdkKey) is missing or not an SDK key; no ads this run");
    return;
  }
  initializing_ = true;
  Emit(AdEventKind::SdkInitialized, AdFormat::Interstitial, {});
}

// Writes error only when it returns false. Draws a number even at a fill rate of 1, because the
// draw stands first in the condition; the second test then makes that rate fill whatever was
// drawn. At 0.8, a draw of 0.85 gives NoFill and 0.3 gives an ad.
bool AdNetwork::Fill(std::string_view adUnitId, AdErrorCode& error) {
  if (!initialized_) {
    error = AdErrorCode::SdkNotInitialized;
    return false;
  }
  if (!IsAdUnitId(adUnitId)) {
    error = AdErrorCode::InvalidAdUnitId;
    return false;
  }
  // One draw per answer, so the sequence of fills depends only on the seed and the loads.
  if (!(random_.Value() < config_.fillRate) && config_.fillRate < 1.0) {
    error = AdErrorCode::NoFill;
    return false;
  }
  return true;
}

// Each format has one slot. A call during a load is dropped, even for another ad unit, and so is
// one for a unit that is already ready; asking for a different unit discards the ready ad.
// Initialization and the identifier are not checked until the answer is due, so those errors
// arrive as LoadFailed.
void AdNetwork::LoadAd(AdFormat format, std::string_view adUnitId) {
  if (!IsFullScreen(format)) return;
  FullScreen& slot = fullScreen_[Index(format)];
  if (slot.loading || (slot.ready && slot.adUnitId == adUnitId)) return;
  slot.adUnitId.assign(adUnitId);
  slot.ready = false;
  slot.loading = true;
  slot.answerAt = now_ + config_.loadSeconds;
}

bool AdNetwork::IsAdReady(AdFormat format, std::string_view adUnitId) const {
  if (!IsFullScreen(format)) return false;
  const FullScreen& slot = fullScreen_[Index(format)];
  return slot.ready && slot.adUnitId == adUnitId;
}

// Failures are reported as DisplayFailed events, not to the caller directly. Only one full-screen
// ad can be up at a time, whatever its format.
void AdNetwork::ShowAd(AdFormat format, std::string_view adUnitId) {
  if (!IsFullScreen(format)) return;
  FullScreen& slot = fullScreen_[Index(format)];
  if (showing_.active) {
    Emit(AdEventKind::DisplayFailed, format, adUnitId, AdErrorCode::FullscreenAdAlreadyShowing);
    return;
  }
  if (!slot.ready || slot.adUnitId != adUnitId) {
    Emit(AdEventKind::DisplayFailed, format, adUnitId, AdErrorCode::AdNotReady);
    return;
  }
  // Each load is good for one showing. Clearing the flag here lets LoadAd fetch the next ad while
  // this one is still on screen.
  slot.ready = false;
  showing_.active = true;
  // With a length of zero the ad starts out finished, so closing it before the next BeginFrame
  // still gives the reward.
  showing_.ad = ShowingAd{format, std::string(adUnitId), 0.0, config_.adSeconds, config_.adSeconds <= 0.0};
  Emit(AdEventKind::Displayed, format, adUnitId);
  EmitRevenue(format, adUnitId);
}

// The reward is queued ahead of Hidden, so a reader that resumes the game on Hidden has already
// met it. Closing a rewarded ad before its length has passed queues Hidden alone.
void AdNetwork::CloseAd() {
  if (!showing_.active) return;
  const ShowingAd ad = showing_.ad;
  showing_.active = false;
  if (ad.rewarded() && ad.finished) Emit(AdEventKind::RewardReceived, ad.format, ad.adUnitId);
  Emit(AdEventKind::Hidden, ad.format, ad.adUnitId);
}

void AdNetwork::ClickAd() {
  if (showing_.active) Emit(AdEventKind::Clicked, showing_.ad.format, showing_.ad.adUnitId);
}

void AdNetwork::CreateBanner(AdFormat format, std::string_view adUnitId, BannerPosition position) {
  if (IsFullScreen(format)) return;
  Banner& b = banners_[Index(format)];
  // Creating again starts from scratch: the banner is hidden and unloaded until ShowBanner is
  // called and a load is filled.
  b = Banner{};
  b.created = true;
  b.adUnitId.assign(adUnitId);
  b.position = position;
  b.loading = true;
  b.answerAt = now_ + config_.loadSeconds;
}

void AdNetwork::SetBannerBackgroundColor(AdFormat, float, float, float, float) {
  // The simulated banner is drawn by the panel in its own colours.
}

void AdNetwork::ShowBanner(AdFormat format) {
  if (IsFullScreen(format)) return;
  Banner& b = banners_[Index(format)];
  // A repeated call must not reset nextImpressionAt, or it would pay an extra impression.
  if (!b.created || b.shown) return;
  b.shown = true;
  b.nextImpressionAt = now_;  // a filled banner pays as it comes on screen
}

void AdNetwork::HideBanner(AdFormat format) {
  if (!IsFullScreen(format)) banners_[Index(format)].shown = false;
}

// ShowBanner may come before the fill, so the shown flag alone does not mean there is anything to
// display.
bool AdNetwork::bannerShown(AdFormat format) const {
  if (IsFullScreen(format)) return false;
  const Banner& b = banners_[Index(format)];
  return b.shown && b.loaded;
}

BannerPosition AdNetwork::bannerPosition(AdFormat format) const {
  return IsFullScreen(format) ? BannerPosition::TopCenter : banners_[Index(format)].position;
}

void AdNetwork::Emit(AdEventKind kind, AdFormat format, std::string_view adUnitId, AdErrorCode error) {
  AdEvent e;
  e.kind = kind;
  e.format = format;
  e.adUnitId.assign(adUnitId);
  e.error = error;
  pending_.push_back(std::move(e));
}

// The factor runs from 0.5 upwards: a rewarded ad with a draw of 0.25 earns 0.012 * 0.75 = 0.009.
// The bound 3 is the length of kNetworkNames and has to change with it.
void AdNetwork::EmitRevenue(AdFormat format, std::string_view adUnitId) {
  AdEvent e;
  e.kind = AdEventKind::RevenuePaid;
  e.format = format;
  e.adUnitId.assign(adUnitId);
  e.revenue = BaseRevenue(format) * (0.5 + random_.Value());
  e.networkName = kNetworkNames[random_.Range(0, 3)];
  pending_.push_back(std::move(e));
}

void AdNetwork::BeginFrame(World& world) {
  // Unscaled time keeps loads and ads going at their own pace when the game's time scale changes.
  now_ += world.time().unscaledDeltaTime;
  // What the game's calls caused last frame comes first: it happened before what is due now.
  events_.swap(pending_);
  // After the swap this holds the previous frame's events, so an event can be read for one frame
  // only.
  pending_.clear();
  // Done before the loads below, so one falling due in this same frame already passes the check in
  // Fill.
  if (initializing_) {
    initializing_ = false;
    initialized_ = true;
  }

  for (size_t i = 0; i < kAdFormatCount; ++i) {
    FullScreen& slot = fullScreen_[i];
    // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
    // slightly less than 1 as doubles, yet should complete a one-second load.
    if (!slot.loading || now_ + 1e-9 < slot.answerAt) continue;
    slot.loading = false;
    AdErrorCode error = AdErrorCode::NoFill;
    // A failed full-screen load is not retried; the slot stays empty until LoadAd is called again.
    slot.ready = Fill(slot.adUnitId, error);
    Emit(slot.ready ? AdEventKind::Loaded : AdEventKind::LoadFailed, static_cast<AdFormat>(i), slot.adUnitId, error);
  }
  for (size_t i = 0; i < kAdFormatCount; ++i) {
    Banner& b = banners_[i];
    if (!b.created) continue;
    if (b.loading && now_ + 1e-9 >= b.answerAt) {
      AdErrorCode error = AdErrorCode::NoFill;
      b.loaded = Fill(b.adUnitId, error);
      b.loading = !b.loaded;  // a banner view keeps trying on its own
      // Sets the time of the next try: with a load time of 1 s, a failure at 5 s is followed by
      // another attempt at 6 s, and each failure emits its own LoadFailed.
      b.answerAt = now_ + config_.loadSeconds;
      Emit(b.loaded ? AdEventKind::Loaded : AdEventKind::LoadFailed, static_cast<AdFormat>(i), b.adUnitId, error);
    }
    if (b.shown && b.loaded && now_ + 1e-9 >= b.nextImpressionAt) {
      // Counted from now rather than from the missed due time, so a long frame pays one impression
      // and not a burst of them.
      b.nextImpressionAt = now_ + config_.bannerRefreshSeconds;
      EmitRevenue(static_cast<AdFormat>(i), b.adUnitId);
    }
  }

  if (showing_.active) {
    ShowingAd& ad = showing_.ad;
    ad.elapsed += world.time().unscaledDeltaTime;
    if (!ad.finished && ad.elapsed + 1e-9 >= ad.length) ad.finished = true;
    // Without attendance the ad closes itself: a length of 5 s and an auto-close of 2 s end it at
    // 7 s. The line above has marked it finished by then, so a rewarded ad still pays out. It runs
    // before the final move, so the closing events belong to this frame.
    if (!attended_ && ad.elapsed + 1e-9 >= ad.length + config_.autoCloseSeconds) CloseAd();
  }
  // This frame's answers are this frame's events as well.
  for (AdEvent& e : pending_) events_.push_back(std::move(e));
  pending_.clear();
}

}  // namespace engine
