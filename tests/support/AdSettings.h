/*
 * Turns an AdBehaviour into JSON text, merges that into a fresh Settings and can parse the result
 * into an AdNetworkConfig. Going through text means a test exercises Merge and FromSettings
 * instead of filling the config by hand. A test that needs only the Settings can stop after
 * AdSettings.
 */
#pragma once
// Deployment settings for the simulated ad network in tests: every "ads" setting given,
// with the behaviour asked for.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/platform/Settings.h"

namespace testsupport {

inline const std::string kTestSdkKey(86, 'K');  // of the form only; never a real key

struct AdBehaviour {
  double fillRate = 1.0;
  double loadSeconds = 0.5;
  double adSeconds = 5.0;
  double autoCloseSeconds = 1.0;
  double bannerRefreshSeconds = 30.0;
};

inline std::string AdSettingsJson(const AdBehaviour& b) {
  // std::to_string writes six decimals, so a loadSeconds of 0.5 appears as 0.500000 and
  // differences finer than that are lost.
  return std::string("{\"ads\": {\"sdkKey\": \"") + kTestSdkKey +
         "\", \"interstitialAdUnitId\": \"00000000000000a1\", \"rewardedAdUnitId\": \"00000000000000b2\","
         " \"rewardedInterstitialAdUnitId\": \"placeholder\", \"bannerAdUnitId\": \"00000000000000c3\","
         " \"mRecAdUnitId\": \"00000000000000d4\", \"appOpenAdUnitId\": \"00000000000000e5\","
         " \"adPlatformName\": \"TestMediation\", \"fillRate\": " +
         std::to_string(b.fillRate) + ", \"loadSeconds\": " + std::to_string(b.loadSeconds) +
         ", \"adSeconds\": " + std::to_string(b.adSeconds) +
         ", \"autoCloseSeconds\": " + std::to_string(b.autoCloseSeconds) +
         ", \"bannerRefreshSeconds\": " + std::to_string(b.bannerRefreshSeconds) + "}}";
}

inline engine::Settings AdSettings(const AdBehaviour& b = {}) {
  engine::Settings settings;
  std::string error;
  // EXPECT records a refusal as a test failure without stopping, so the caller still receives
  // settings; AdConfig behaves likewise.
  EXPECT_TRUE(settings.Merge(AdSettingsJson(b), "ads-test.json", error)) << error;
  return settings;
}

inline engine::AdNetworkConfig AdConfig(const engine::Settings& settings) {
  engine::AdNetworkConfig config;
  std::string error;
  EXPECT_TRUE(engine::AdNetworkConfig::FromSettings(settings, config, error)) << error;
  return config;
}

}  // namespace testsupport
