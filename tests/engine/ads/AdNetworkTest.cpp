// The simulated ad network on its own: the settings it refuses, the fills its seed decides,
// and how a full-screen ad ends (closed early, run to its end, left alone). Frames are 1/60 s
// of real time on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"
#include "tests/support/AdSettings.h"

namespace engine {
namespace {

using testsupport::AdBehaviour;
using testsupport::AdSettings;
using testsupport::kTestSdkKey;

constexpr double kFrame = 1.0 / 60.0;
const std::string kInter = "00000000000000a1";
const std::string kRewarded = "00000000000000b2";

struct NetWorld {
  explicit NetWorld(AdNetworkConfig config, uint64_t seed = 7)
      : network(world.AddModule(std::make_unique<AdNetwork>(config, seed))) {
    network->SetSdkKey(kTestSdkKey);
    network->InitializeSdk();
    Step(1);
    EXPECT_TRUE(network->initialized());
  }
  // Steps `frames`, keeping every event seen.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Step(kFrame);
      for (const AdEvent& e : network->events()) seen.push_back(e);
    }
  }
  int Count(AdEventKind kind, AdFormat format) const {
    int n = 0;
    for (const AdEvent& e : seen) n += e.kind == kind && e.format == format;
    return n;
  }
  World world;
  AdNetwork* network;
  std::vector<AdEvent> seen;
};

TEST(AdNetworkSettings, EachBadSettingIsRefusedByNameWithoutItsValue) {
  struct Case {
    const char* label;
    std::string overlay;  // merged over good settings; a merge that fails is the schema's refusal
    const char* names;    // the setting the error names
    const char* reason;
  };
  const std::string secret = std::string(85, 'S') + "-";  // the wrong form, and must not be echoed
  const Case cases[] = {
      {"missing key", R"({"ads": {"sdkKey": ""}})", "ads.sdkKey", "not set"},
      {"key of the wrong form", "{\"ads\": {\"sdkKey\": \"" + secret + "\"}}", "ads.sdkKey", "86 letters"},
      {"unit of the wrong form", "{\"ads\": {\"rewardedAdUnitId\": \"" + secret + "\"}}", "ads.rewardedAdUnitId",
       "16 lower-case hexadecimal"},
      {"missing unit", R"({"ads": {"appOpenAdUnitId": ""}})", "ads.appOpenAdUnitId", "not set"},
      {"missing platform name", R"({"ads": {"adPlatformName": ""}})", "ads.adPlatformName", "not set"},
      {"fill rate above 1", R"({"ads": {"fillRate": 1.5}})", "/ads/fillRate", "from 0 to 1"},
      {"fill rate below 0", R"({"ads": {"fillRate": -0.1}})", "/ads/fillRate", "from 0 to 1"},
      {"fill rate as text", R"({"ads": {"fillRate": "0.5"}})", "/ads/fillRate", "a fraction"},
      {"load time of 0", R"({"ads": {"loadSeconds": 0}})", "/ads/loadSeconds", "above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Settings settings = AdSettings();
    std::string error;
    if (settings.Merge(c.overlay, "user.json", error)) {
      AdNetworkConfig config;
      EXPECT_FALSE(AdNetworkConfig::FromSettings(settings, config, error));
    }
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find(secret), std::string::npos) << "a value was repeated: " << error;
    EXPECT_EQ(error.find(kTestSdkKey), std::string::npos) << "the key was repeated: " << error;
  }

  // A setting missing from every file is named as well.
  Settings partial;
  std::string error;
  ASSERT_TRUE(partial.Merge("{\"ads\": {\"sdkKey\": \"" + kTestSdkKey + "\"}}", "partial.json", error)) << error;
  AdNetworkConfig config;
  EXPECT_FALSE(AdNetworkConfig::FromSettings(partial, config, error));
  EXPECT_EQ(error.rfind("ads.fillRate: not set", 0), 0u) << error;

  // The shipped settings run the simulated network.
  Settings shipped;
  ASSERT_TRUE(Settings::Load(std::string(SHOPSTACK_CONTENT_DIR) + "/settings.json", "", shipped, error)) << error;
  EXPECT_TRUE(AdNetworkConfig::FromSettings(shipped, config, error)) << error;
}

TEST(AdNetworkSettings, AWrongKeyGivenAtRunTimeLeavesTheNetworkOffAndSaysWhichSetting) {
  LogCapture log;
  World world;
  AdNetwork* network = world.AddModule(std::make_unique<AdNetwork>(AdNetworkConfig{}, 1));
  network->SetSdkKey("short");
  network->InitializeSdk();
  network->LoadAd(AdFormat::Interstitial, kInter);
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_FALSE(network->initialized());
  EXPECT_FALSE(network->IsAdReady(AdFormat::Interstitial, kInter));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("ads.sdkKey"), std::string::npos);
  EXPECT_EQ(log.lines()[0].text.find("short"), std::string::npos);
}

// The fills of a run are the seed's: the same seed gives the same answers, and the share
// filled follows the fill rate.
TEST(AdNetwork, FillsFollowTheSeedAndTheRate) {
  auto fills = [](uint64_t seed, double rate) {
    AdNetworkConfig config;
    config.fillRate = rate;
    config.loadSeconds = 0.1;
    NetWorld w(config, seed);
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
      w.network->LoadAd(AdFormat::Interstitial, kInter);
      w.seen.clear();
      w.Step(7);
      EXPECT_EQ(w.seen.size(), 1u);
      const bool filled = w.network->IsAdReady(AdFormat::Interstitial, kInter);
      pattern += filled ? '1' : '0';
      if (filled) {  // take it off the shelf, so the next load is a new one
        w.network->ShowAd(AdFormat::Interstitial, kInter);
        w.network->CloseAd();
        w.Step(1);
      }
    }
    return pattern;
  };
  const std::string a = fills(11, 0.5);
  EXPECT_EQ(a, fills(11, 0.5));
  EXPECT_NE(a, fills(12, 0.5));
  const auto filledShare = [](const std::string& p) { return std::count(p.begin(), p.end(), '1') / double(p.size()); };
  EXPECT_NEAR(filledShare(a), 0.5, 0.12);
  EXPECT_EQ(filledShare(fills(11, 0.0)), 0.0);
  EXPECT_EQ(filledShare(fills(11, 1.0)), 1.0);
}

TEST(AdNetwork, ARewardedAdPaysOnlyWhenClosedAfterItsEnd) {
  struct Case {
    const char* label;
    bool attended;
    int closeAfterFrames;  // -1: nobody closes it
    bool rewarded;
    int hiddenAtFrame;  // frame of the Hidden event, counted from the show
  };
  // adSeconds 5 = 300 frames; autoCloseSeconds 1 = 60 more.
  const Case cases[] = {
      {"skipped half-way", true, 150, false, 151},
      {"closed once it ended", true, 301, true, 302},
      {"attended and left open stays up", true, -1, false, -1},
      {"unattended closes itself a second after its end", false, -1, true, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AdNetworkConfig config;
    config.adSeconds = 5.0;
    config.autoCloseSeconds = 1.0;
    config.loadSeconds = 0.5;
    NetWorld w(config);
    w.network->SetAttended(c.attended);
    w.network->LoadAd(AdFormat::Rewarded, kRewarded);
    w.Step(31);
    ASSERT_TRUE(w.network->IsAdReady(AdFormat::Rewarded, kRewarded));
    w.network->ShowAd(AdFormat::Rewarded, kRewarded);
    ASSERT_NE(w.network->showing(), nullptr);
    w.seen.clear();
    int hiddenAt = -1;
    for (int frame = 1; frame <= 600 && hiddenAt < 0; ++frame) {
      if (frame == c.closeAfterFrames + 1) w.network->CloseAd();
      w.Step(1);
      if (w.Count(AdEventKind::Hidden, AdFormat::Rewarded) > 0) hiddenAt = frame;
    }
    EXPECT_EQ(hiddenAt, c.hiddenAtFrame);
    EXPECT_EQ(w.Count(AdEventKind::RewardReceived, AdFormat::Rewarded), c.rewarded ? 1 : 0);
    EXPECT_EQ(w.Count(AdEventKind::Displayed, AdFormat::Rewarded), 1);
    EXPECT_EQ(w.Count(AdEventKind::RevenuePaid, AdFormat::Rewarded), 1);
    if (c.rewarded) {  // the reward comes before the ad is gone
      size_t reward = 0, hidden = 0;
      for (size_t i = 0; i < w.seen.size(); ++i) {
        if (w.seen[i].kind == AdEventKind::RewardReceived) reward = i;
        if (w.seen[i].kind == AdEventKind::Hidden) hidden = i;
      }
      EXPECT_LT(reward, hidden);
    }
    EXPECT_EQ(w.network->showing() != nullptr, hiddenAt < 0);
  }
}

TEST(AdNetwork, AdsRunOnRealTimeWhateverTheTimeScale) {
  AdNetworkConfig config;
  config.loadSeconds = 1.0;
  NetWorld w(config);
  w.world.SetTimeScale(0.0f);
  const double gameTime = w.world.time().time;
  w.network->LoadAd(AdFormat::Interstitial, kInter);
  w.Step(59);
  EXPECT_FALSE(w.network->IsAdReady(AdFormat::Interstitial, kInter));
  w.Step(1);
  EXPECT_TRUE(w.network->IsAdReady(AdFormat::Interstitial, kInter)) << "loaded 1 s of real time later";
  EXPECT_EQ(w.world.time().time, gameTime);
}

}  // namespace
}  // namespace engine
