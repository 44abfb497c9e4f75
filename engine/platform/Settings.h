#pragma once
// Deployment settings: the values a build is shipped with that are not game rules — the
// connectivity probe's endpoint and time-out, and the keys and identifiers of the ad and
// analytics services. They come from content/settings.json, and a user file (by default
// <data dir>/settings.json) may replace any of them:
//
//   engine::Settings settings;
//   if (!engine::Settings::Load(contentDir / "settings.json", dataDir / "settings.json", settings, error))
//     ...  // error: "<file>: <JSON pointer>: <reason>", one line
//   std::string url = settings.GetString(engine::SettingKeys::kProbeUrl);
//
// The file is a JSON object of groups, each an object of settings:
//
//   {"network":   {"probeUrl": "", "probeTimeoutSeconds": 5},
//    "ads":       {"sdkKey": "", "interstitialAdUnitId": "", ...},
//    "analytics": {"eventAppId": "", "progressionGameKey": "", "progressionSecretKey": ""}}
//
// Parsing is strict: a syntax error, a key given twice, a group or setting not listed in
// SettingKeys, or a value of the wrong kind or out of range fails the whole load, and what
// was loaded before stays as it was. Values are never written into messages or the log
// (keys and identifiers are the deployment's secrets): errors name the file, the place and
// what was expected, and describe a bad value only by its kind.
//
// Shipped values: every key and identifier is empty, to be filled in by the deployment (a
// user file or the packaged content), except the ad group's: the ad network of this build is
// simulated on the machine, and the shipped file gives it a development key and unit
// identifiers of the right form (it has no accounts, so they open nothing anywhere). An
// empty probe endpoint means the build probes nothing, so a development or test run never
// sends traffic anywhere unless told to.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Every setting there is, as "<group>.<name>". Anything else in a file is an error.
namespace SettingKeys {
// HTTP(S) URL of an endpoint that answers every GET with 204 and an empty body; "" = no probe.
inline constexpr std::string_view kProbeUrl = "network.probeUrl";
// Seconds one probe may take in all (connect and response) before it counts as failed.
// [Limit: > 0, <= 60]
inline constexpr std::string_view kProbeTimeoutSeconds = "network.probeTimeoutSeconds";

// Ad mediation (the SDK key and the ad unit identifiers of each format; the name reported
// as the revenue's ad platform).
inline constexpr std::string_view kAdsSdkKey = "ads.sdkKey";
inline constexpr std::string_view kAdsInterstitialAdUnitId = "ads.interstitialAdUnitId";
inline constexpr std::string_view kAdsRewardedAdUnitId = "ads.rewardedAdUnitId";
inline constexpr std::string_view kAdsRewardedInterstitialAdUnitId = "ads.rewardedInterstitialAdUnitId";
inline constexpr std::string_view kAdsBannerAdUnitId = "ads.bannerAdUnitId";
inline constexpr std::string_view kAdsMRecAdUnitId = "ads.mRecAdUnitId";
inline constexpr std::string_view kAdsAppOpenAdUnitId = "ads.appOpenAdUnitId";
inline constexpr std::string_view kAdsPlatformName = "ads.adPlatformName";
// How the simulated ad network behaves (engine/ads/AdNetwork.h): the chance that a load is
// filled [Limit: 0..1], and its timings in seconds [Limit: > 0, <= 60].
inline constexpr std::string_view kAdsFillRate = "ads.fillRate";
inline constexpr std::string_view kAdsLoadSeconds = "ads.loadSeconds";
inline constexpr std::string_view kAdsAdSeconds = "ads.adSeconds";
inline constexpr std::string_view kAdsAutoCloseSeconds = "ads.autoCloseSeconds";
inline constexpr std::string_view kAdsBannerRefreshSeconds = "ads.bannerRefreshSeconds";

// Analytics accounts (event service application id; progression service game key and secret).
inline constexpr std::string_view kAnalyticsEventAppId = "analytics.eventAppId";
inline constexpr std::string_view kAnalyticsProgressionGameKey = "analytics.progressionGameKey";
inline constexpr std::string_view kAnalyticsProgressionSecretKey = "analytics.progressionSecretKey";
}  // namespace SettingKeys

class Settings {
 public:
  using Value = std::variant<bool, double, std::string>;

  // Reads the deployment file, then `userFile` over it when that file exists (a missing
  // user file is no error; an unreadable or bad one is). On failure `out` is untouched.
  static bool Load(const std::filesystem::path& deploymentFile, const std::filesystem::path& userFile, Settings& out,
                   std::string& error);

  // Merges one file's settings over the current ones: each setting the text gives replaces
  // the current value, the others stay. `label` names the text in errors. All or nothing.
  bool Merge(std::string_view text, std::string_view label, std::string& error);
  bool MergeFile(const std::filesystem::path& file, std::string& error);

  // The value given by a file, or `fallback` when no file gave it (or the key is not a
  // setting of that kind).
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  double GetNumber(std::string_view key, double fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  bool Has(std::string_view key) const;

  // Which file gave a key's current value (its display path), "" when none did.
  std::string SourceOf(std::string_view key) const;

  // Every setting the schema knows, as "<group>.<name>", in file order.
  static std::vector<std::string_view> Keys();

 private:
  struct Entry {
    Value value;
    std::string source;
  };
  std::map<std::string, Entry, std::less<>> values_;
};

}  // namespace engine
