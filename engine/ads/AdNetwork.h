#pragma once
// The ad mediation service the game talks to. There is no ad network on a desktop, so this
// one simulates a network: a load is answered `loadSeconds` later, filled with probability
// `fillRate` (drawn from its own seeded generator, so the game's random sequence is left
// alone); a full-screen ad runs for `adSeconds`, after which a rewarded ad has earned its
// reward; it ends when it is closed (the panel's close button, AdPanel.h) or, when nobody
// is there to close it (headless and scripted runs), `autoCloseSeconds` after its end. A
// banner shown pays an impression at once and every `bannerRefreshSeconds`.
//
//   engine::AdNetworkConfig config;
//   if (!engine::AdNetworkConfig::FromSettings(settings, config, error)) ...  // names the setting
//   world.AddModule(std::make_unique<engine::AdNetwork>(config, seed));
//   ...
//   engine::AdNetwork* ads = engine::AdNetwork::Of(world);
//   ads->SetSdkKey(key); ads->InitializeSdk();
//   ads->LoadAd(engine::AdFormat::Rewarded, unitId);
//   for (const engine::AdEvent& e : ads->events()) ...  // this frame's events, main loop
//
// Time is the world's real time (unscaled), so ads run while the game is paused by its time
// scale, and under the manual clock a run with the same seed gets the same ads. The network
// advances first in each frame (BeginFrame): what came due then, and everything the game's
// calls caused during the previous frame, is that frame's `events()`, in the order it
// happened; events nobody reads are gone the frame after.
//
// The SDK key and the ad unit identifiers are given by the game from the deployment
// settings; they are checked for their form only (this network has no accounts) and never
// written to the log or into a message.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace engine {

class Settings;

enum class AdFormat { Interstitial = 0, Rewarded, RewardedInterstitial, Banner, MRec, AppOpen };
inline constexpr size_t kAdFormatCount = 6;
// The format's name as impressions report it ("INTER", "REWARDED", ...).
const char* AdFormatName(AdFormat format);

enum class AdErrorCode { NoFill, InvalidAdUnitId, SdkNotInitialized, AdNotReady, FullscreenAdAlreadyShowing };
const char* AdErrorCodeName(AdErrorCode code);

enum class AdEventKind {
  SdkInitialized,
  Loaded,
  LoadFailed,     // error
  DisplayFailed,  // error
  Displayed,
  Clicked,
  Hidden,
  RewardReceived,
  RevenuePaid,  // revenue, networkName
};

struct AdEvent {
  AdEventKind kind = AdEventKind::Loaded;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  AdErrorCode error = AdErrorCode::NoFill;
  double revenue = 0.0;     // US dollars, for RevenuePaid
  std::string networkName;  // the network that served the impression, for RevenuePaid
};

// How the simulated network behaves; the deployment settings' "ads" group.
struct AdNetworkConfig {
  double fillRate = 1.0;               // chance that a load is filled, 0..1
  double loadSeconds = 1.0;            // from a load request to its answer
  double adSeconds = 5.0;              // length of a full-screen ad (its countdown)
  double autoCloseSeconds = 1.0;       // an unattended ad closes itself this long after its end
  double bannerRefreshSeconds = 30.0;  // a shown banner pays an impression this often

  // Reads the behaviour above and checks that the key and the identifiers the game will
  // give are there and of their form: the SDK key (86 letters, digits or underscores) and
  // the ad unit identifiers of the interstitial, rewarded, banner, medium-rectangle and
  // app-open formats (16 lower-case hexadecimal digits each). The rewarded interstitial's
  // identifier may be anything: the game never shows one. False with `error` naming the
  // setting ("ads.sdkKey: ...") when one is missing or unusable; values are never quoted.
  static bool FromSettings(const Settings& settings, AdNetworkConfig& out, std::string& error);
};

// The forms the network accepts.
bool IsSdkKey(std::string_view key);
bool IsAdUnitId(std::string_view id);

// The full-screen ad on screen, for the panel that draws it.
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  double elapsed = 0.0;   // seconds shown
  double length = 0.0;    // adSeconds when it started
  bool finished = false;  // ran its length (a rewarded ad has earned its reward)
  bool rewarded() const { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }
  double secondsLeft() const { return finished ? 0.0 : length - elapsed; }
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdNetwork final : public WorldModule {
 public:
  AdNetwork(AdNetworkConfig config, uint64_t seed);

  // The world's ad network, or nullptr when it has none.
  static AdNetwork* Of(const World* world);

  const AdNetworkConfig& config() const { return config_; }
  // From the next load's answer on (a network's fill changes over a run; tests set it).
  void SetFillRate(double fillRate) { config_.fillRate = !(fillRate >= 0.0) ? 0.0 : fillRate > 1.0 ? 1.0 : fillRate; }

  // ---- the SDK ------------------------------------------------------------------------
  void SetSdkKey(std::string_view key);
  // SdkInitialized follows when the key given is of the right form; otherwise one error line
  // names ads.sdkKey and the network stays uninitialised (every load then fails).
  void InitializeSdk();
  bool initialized() const { return initialized_; }

  // ---- full-screen formats (interstitial, rewarded, rewarded interstitial, app-open) ----
  // A load while one for the format is on its way, or while one is ready, is ignored.
  void LoadAd(AdFormat format, std::string_view adUnitId);
  bool IsAdReady(AdFormat format, std::string_view adUnitId) const;
  // Displayed and RevenuePaid, or DisplayFailed when nothing of the unit is ready or another
  // full-screen ad is on screen.
  void ShowAd(AdFormat format, std::string_view adUnitId);

  // ---- banner and medium rectangle ------------------------------------------------------
  // Creates the view hidden and loads it (Loaded or LoadFailed follow; a failed view tries
  // again `loadSeconds` later, as banners refresh on their own).
  void CreateBanner(AdFormat format, std::string_view adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(AdFormat format, float r, float g, float b, float a);
  void ShowBanner(AdFormat format);
  void HideBanner(AdFormat format);
  bool bannerShown(AdFormat format) const;  // shown and filled: on screen
  BannerPosition bannerPosition(AdFormat format) const;

  // ---- what is on screen ----------------------------------------------------------------
  const ShowingAd* showing() const { return showing_.active ? &showing_.ad : nullptr; }
  // The close button: Hidden, after RewardReceived when a rewarded ad had finished.
  void CloseAd();
  // A tap on the ad itself.
  void ClickAd();
  // True while someone can close ads (a window with a player): then an ad stays on screen
  // until it is closed. Off by default: ads close themselves.
  void SetAttended(bool attended) { attended_ = attended; }
  bool attended() const { return attended_; }

  // ---- events -----------------------------------------------------------------------------
  const std::vector<AdEvent>& events() const { return events_; }

  void BeginFrame(World& world) override;

 private:
  struct FullScreen {
    std::string adUnitId;
    bool loading = false;
    bool ready = false;
    double answerAt = 0.0;  // network time of the load's answer
  };
  struct Banner {
    bool created = false, loaded = false, shown = false, loading = false;
    std::string adUnitId;
    BannerPosition position = BannerPosition::TopCenter;
    double answerAt = 0.0, nextImpressionAt = 0.0;
  };
  struct Showing {
    bool active = false;
    ShowingAd ad;
  };

  void Emit(AdEventKind kind, AdFormat format, std::string_view adUnitId, AdErrorCode error = AdErrorCode::NoFill);
  void EmitRevenue(AdFormat format, std::string_view adUnitId);
  // The load's answer: filled or not.
  bool Fill(std::string_view adUnitId, AdErrorCode& error);
  static size_t Index(AdFormat format) { return static_cast<size_t>(format); }

  AdNetworkConfig config_;
  Random random_;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool attended_ = false;
  double now_ = 0.0;  // real seconds the network has run
  std::array<FullScreen, kAdFormatCount> fullScreen_{};
  std::array<Banner, kAdFormatCount> banners_{};
  Showing showing_;
  std::vector<AdEvent> events_;   // this frame's
  std::vector<AdEvent> pending_;  // caused since this frame began; next frame's
};

}  // namespace engine
