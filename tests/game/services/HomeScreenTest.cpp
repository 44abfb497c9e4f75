// The ad gateway over the simulated network: load retries, rewarded payouts and their
// real-time dispatch, the app-open ad on return, and the interstitial cadence with its badge.
// Worlds are stepped in 1/60 s frames on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/services/GameManager.h"
#include "game/services/HomeScreen.h"
#include "tests/engine/analytics/AnalyticsTempDir.h"
#include "tests/support/AdSettings.h"
#include "tests/support/GameWorld.h"

namespace {

using engine::AdEvent;
using engine::AdEventKind;
using engine::AdFormat;
using testsupport::AdBehaviour;

constexpr double kFrame = testsupport::GameWorld::kFrame;

// Hears the rewards handed on, with the real time of each.
class RewardListener final : public engine::Behaviour {
  ENGINE_COMPONENT(RewardListener)
 public:
  // The time is the unscaled clock's, which keeps running when the game is slowed or stopped. The
  // payout delay can therefore be measured at a time scale of 0.
  struct Heard {
    Helper::AdsTypes type;
    double realTime;
  };
  std::vector<Heard> heard;
  // Paired with the removal in OnDisable, so that the event does not keep calling a component that
  // is disabled or gone. Both build the handler from the same method and object, which is how the
  // removal finds its entry.
  void OnEnable() override {
    GlobalEvents::Of(*world()).OnRewardedAdSuccess += GlobalEvents::RewardHandler::Of<&RewardListener::Got>(this);
  }
  void OnDisable() override {
    GlobalEvents::Of(*world()).OnRewardedAdSuccess -= GlobalEvents::RewardHandler::Of<&RewardListener::Got>(this);
  }
  void Got(Helper::AdsTypes type) { heard.push_back({type, world()->time().unscaledTime}); }
};

// Starts from the quiet set of parts and swaps in a simulated ad network and matching settings.
// Analytics over a real file is added just when a file is named. `attended` tells the network
// whether a player is there to close its ads.
game::WorldParts AdParts(const AdBehaviour& behaviour, bool attended, const std::string& analyticsFile = {}) {
  game::WorldParts parts = testsupport::GameWorld::Quiet();
  if (!analyticsFile.empty()) parts.analytics = std::make_unique<engine::AnalyticsServices>(analyticsFile);
  engine::Settings settings = testsupport::AdSettings(behaviour);
  // The network's configuration is read from the settings here, before they are moved into the
  // platform services below. Reversing the two would read a moved-from object.
  auto network = std::make_unique<engine::AdNetwork>(testsupport::AdConfig(settings), 5);
  // Set while the network is still held by its own type; after the move below the local pointer is
  // null.
  network->SetAttended(attended);
  parts.ads = std::move(network);
  parts.services = std::make_unique<engine::PlatformServices>(std::move(settings));
  return parts;
}

struct AdsWorld {
  explicit AdsWorld(const AdBehaviour& behaviour = {}, bool attended = true, const std::string& analyticsFile = {})
      : game(5, AdParts(behaviour, attended, analyticsFile)) {
    // The world owns the network and the components, so the pointers kept here are valid just as
    // long as `game` is.
    network = engine::AdNetwork::Of(&game.world);
    engine::GameObject* object = game.world.CreateObject("AdMediation");
    home = object->AddComponent<HomeScreen>();
    listener = object->AddComponent<RewardListener>();
    game.Step(3);  // start, the service's answer, the formats' first loads asked for
  }
  // Steps frame by frame until `done` or `maxFrames`; the frames stepped.
  template <class F>
  int StepUntil(F done, int maxFrames) {
    // The condition is tested after each frame, so one that already holds still costs a frame and
    // returns 1. -1 means it never held, which is why callers assert a result above 0.
    for (int i = 1; i <= maxFrames; ++i) {
      game.Step(1);
      if (done()) return i;
    }
    return -1;
  }
  bool Ready(AdFormat format, const std::string& unit) const { return network->IsAdReady(format, unit); }

  // Declared before the game, so it is constructed first and also captures what is logged while
  // the world is being built.
  engine::LogCapture log;
  testsupport::GameWorld game;
  engine::AdNetwork* network = nullptr;
  HomeScreen* home = nullptr;
  RewardListener* listener = nullptr;
};

// Eight failures in a row give seven waits to measure; then the network is made to fill, to see
// the count reset.
TEST(HomeScreen, FailedLoadsWaitTwiceAsLongEachTimeUpTo64SecondsAndASuccessStartsAgain) {
  AdBehaviour behaviour;
  behaviour.fillRate = 0.0;
  behaviour.loadSeconds = 0.5;
  AdsWorld w(behaviour);
  ASSERT_TRUE(w.home->initialized());

  // The time from each failure of the interstitial to its next load answer is the wait
  // plus the load's 0.5 s.
  std::vector<double> failedAt;
  const std::string failed = "Interstitial failed to load with error code: NoFill";
  // Compares the number of failures logged with those already recorded, so it turns true once for
  // each new failure.
  auto fails = [&] { return w.log.Count(failed) > failedAt.size(); };
  for (int i = 0; i < 8; ++i) {
    // The bound of 100 s leaves room for the longest wait of 64 s plus the 0.5 s load.
    ASSERT_GT(w.StepUntil(fails, 100 * 60), 0) << "failure " << i + 1;
    failedAt.push_back(w.game.world.time().time);
    EXPECT_EQ(w.home->interstitialRetryAttempt, i + 1);
  }
  // The wait is 2 to the power of the attempt, with the exponent held at 6: the sixth failure
  // gives 64 s and the seventh gives 64 s again instead of 128.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE("wait after failure " + std::to_string(i + 1));
    // The load's own 0.5 s is taken off to leave the wait. Both parts end on whole frames, hence
    // the tolerance of more than one.
    EXPECT_NEAR(failedAt[i + 1] - failedAt[i] - 0.5, expected[i], 1.5 * kFrame);
  }
  EXPECT_EQ(w.home->rewardedRetryAttempt, w.home->interstitialRetryAttempt) << "each format retries on its own";

  // The network fills again: the next load succeeds and the count starts over.
  w.network->SetFillRate(1.0);
  // The retry already under way is not cut short by the new fill rate, so up to 64.5 s may pass
  // before the load succeeds.
  ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::Interstitial, w.home->InterstitialAdUnitId); }, 70 * 60), 0);
  EXPECT_EQ(w.home->interstitialRetryAttempt, 0);
  EXPECT_TRUE(w.log.Contains("Interstitial loaded"));
  // The rewarded interstitial's unit is a placeholder: it never loads, and keeps trying.
  EXPECT_FALSE(w.Ready(AdFormat::RewardedInterstitial, w.home->RewardedInterstitialAdUnitId));
  EXPECT_TRUE(w.log.Contains("Rewarded interstitial ad failed to load with error code: InvalidAdUnitId"));
}

TEST(HomeScreen, ARewardedAdSkippedBeforeItsEndGrantsNothingAndTheNextOneLoads) {
  AdsWorld w;
  ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::Rewarded, w.home->RewardedAdUnitId); }, 120), 0);
  // The type is set before showing, since it is what gets handed on with the reward when the ad
  // pays out.
  w.home->Type = Helper::AdsTypes::PlayerCapacity;
  w.home->ShowRewardedAd();
  ASSERT_NE(w.network->showing(), nullptr);
  // The ad has to run 5 s to earn its reward, so 2 s is clearly too early.
  w.game.StepSeconds(2.0);
  w.network->CloseAd();  // "Skip (no reward)"
  w.game.StepSeconds(2.0);
  EXPECT_TRUE(w.log.Contains("Rewarded ad dismissed"));
  EXPECT_FALSE(w.log.Contains("Rewarded ad received reward"));
  EXPECT_FALSE(w.log.Contains("rewarded Type PlayerCapacity"));
  EXPECT_TRUE(w.listener->heard.empty());
  EXPECT_TRUE(w.Ready(AdFormat::Rewarded, w.home->RewardedAdUnitId)) << "the dismissal loaded the next ad";

  // Skipped again at once; with no fill the next load fails, and then a request does
  // nothing at all.
  w.network->SetFillRate(0.0);
  w.home->ShowRewardedAd();
  w.network->CloseAd();
  w.game.StepSeconds(1.0);
  // No ad is ready now, so the request must neither open anything nor hand on a reward left from
  // before.
  w.home->ShowRewardedAd();
  EXPECT_EQ(w.network->showing(), nullptr);
  w.game.StepSeconds(1.0);
  EXPECT_TRUE(w.listener->heard.empty());
}

// At scale 0.25 a delay counted in game time would last 0.6 real seconds, and at scale 0 it would
// never end. Running the same steps at three scales shows that real time is used.
TEST(HomeScreen, TheRewardIsHandedOn015RealSecondsAfterThePayoutWhateverTheTimeScale) {
  for (float scale : {1.0f, 0.25f, 0.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    AdsWorld w;
    ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::Rewarded, w.home->RewardedAdUnitId); }, 120), 0);
    // Changed once the ad is loaded, so the loading runs at normal speed in each case.
    w.game.world.SetTimeScale(scale);
    w.home->Type = Helper::AdsTypes::SpinWheel;
    w.home->ShowRewardedAd();
    w.game.StepSeconds(5.5);  // the ad has run its 5 s
    const double gameTimeBefore = w.game.world.time().time;
    // Read before the close and with no frame in between, so it is the real time of the close
    // itself.
    const double closedAt = w.game.world.time().unscaledTime;
    w.network->CloseAd();  // the player closes it, between two frames
    int paidInFrame = -1, frame = 0;
    ASSERT_GT(w.StepUntil(
                  [&] {
                    ++frame;
                    // The network's events are looked at after every frame, to note the frame that
                    // carries the payout separately from the later one that hands on the reward.
                    for (const AdEvent& e : w.network->events())
                      if (e.kind == AdEventKind::RewardReceived) paidInFrame = frame;
                    return !w.listener->heard.empty();
                  },
                  60),
              0);
    EXPECT_EQ(paidInFrame, 1) << "the payout reaches the game in the next frame";
    ASSERT_EQ(w.listener->heard.size(), 1u);
    EXPECT_EQ(w.listener->heard[0].type, Helper::AdsTypes::SpinWheel);
    const double waited = w.listener->heard[0].realTime - closedAt;
    // At 60 frames a second 0.15 s is 9 frames, so the reward is due in the ninth frame after the
    // close and must not slip to the tenth. The 1e-6 absorbs rounding in the summed clock.
    EXPECT_GE(waited, 0.15 - 1e-6);
    EXPECT_LT(waited, 0.15 + kFrame - 1e-6) << "in the frame that ends 0.15 s after the close";
    EXPECT_TRUE(w.log.Contains("rewarded Type SpinWheel"));
    // With time stopped the game clock must not have moved at all, although the ad closed and the
    // reward arrived.
    if (scale == 0.0f) {
      EXPECT_EQ(w.game.world.time().time, gameTimeBefore);
    }
  }
}

TEST(HomeScreen, TheAppOpenAdShowsOnEveryReturnToTheGameWhenReady) {
  AdsWorld w;
  // Nothing was ready at launch: one was loaded for next time.
  EXPECT_EQ(w.network->showing(), nullptr);
  ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::AppOpen, w.home->AppOpenAdUnitId); }, 120), 0);

  // The second round shows that the ad is not limited to one return per session.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("return " + std::to_string(round + 1));
    w.game.world.SetApplicationPaused(true);
    EXPECT_EQ(w.network->showing(), nullptr) << "going away shows nothing";
    // The ad opens within this call; no frame is stepped before it is looked for.
    w.game.world.SetApplicationPaused(false);
    const engine::ShowingAd* ad = w.network->showing();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->format, AdFormat::AppOpen);
    w.network->CloseAd();
    // Its dismissal loads the next.
    ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::AppOpen, w.home->AppOpenAdUnitId); }, 120), 0);
  }
}

TEST(HomeScreen, EveryPaidImpressionIsReportedAsAdImpressionWithItsSixParameters) {
  analyticstest::TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  AdsWorld w({}, /*attended=*/false, file);
  engine::EventAnalytics& events = engine::AnalyticsServices::Of(&w.game.world)->events();
  // Nothing in this test connects the analytics, so consent is granted and collection switched on
  // by hand, before any ad can be paid for.
  events.SetConsent({{engine::ConsentType::AnalyticsStorage, engine::ConsentStatus::Granted}});
  events.SetAnalyticsCollectionEnabled(true);
  ASSERT_GT(w.StepUntil([&] { return w.Ready(AdFormat::Interstitial, w.home->InterstitialAdUnitId); }, 120), 0);
  w.home->ToggleBannerVisibility();
  w.home->ShowInterstitial();
  std::vector<double> paid;
  // The condition gives false on purpose: all 120 frames are to be played, gathering the revenue
  // events of each.
  w.StepUntil(
      [&] {
        for (const AdEvent& e : w.network->events())
          if (e.kind == AdEventKind::RevenuePaid) paid.push_back(e.revenue);
        return false;
      },
      120);
  ASSERT_EQ(paid.size(), 2u) << "the interstitial and the banner as it came on screen";

  std::vector<nlohmann::json> reported;
  std::vector<std::string> raw;
  const std::vector<std::string> rawLines = analyticstest::RawLines(file);
  // The raw and the parsed lines share their indexes. Both are needed because the parsed object
  // sorts its keys, so the order in which they were written can be seen only in the raw text.
  const std::vector<nlohmann::json> lines = analyticstest::JsonLines(file);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].value("name", "") == "ad_impression") {
      reported.push_back(lines[i]["params"]);
      raw.push_back(rawLines[i]);
    }
  ASSERT_EQ(reported.size(), 2u);
  const std::string formats[] = {"INTER", "BANNER"};
  const std::string units[] = {w.home->InterstitialAdUnitId, w.home->BannerAdUnitId};
  std::vector<std::string> formatsSeen;
  for (size_t i = 0; i < reported.size(); ++i) {
    const nlohmann::json& p = reported[i];
    SCOPED_TRACE(p.dump());
    EXPECT_EQ(p["ad_platform"], "TestMediation");
    // Finding the text at position 0 makes this a test of how the name begins; whatever follows is
    // left open.
    EXPECT_EQ(p["ad_source"].get<std::string>().rfind("SimulatedNetwork", 0), 0u);
    EXPECT_EQ(p["currency"], "USD");
    // Reports are matched to payments by position, so this also checks that they are written in
    // the order in which they were paid.
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), paid[i]);
    formatsSeen.push_back(p["ad_format"]);
    // Turns the format into an index that also selects the unit: INTER gives 0 and BANNER 1. An
    // unknown format gives 2, which the next assertion stops before the unit is looked up.
    const size_t at = std::find(std::begin(formats), std::end(formats), p["ad_format"].get<std::string>()) - formats;
    ASSERT_LT(at, 2u);
    EXPECT_EQ(p["ad_unit_name"], units[at]);
    // In this order on the line.
    size_t last = 0;
    // Each key must stand further along the line than the one before it.
    for (const char* key : {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}) {
      const size_t pos = raw[i].find(std::string("\"") + key + "\"");
      ASSERT_NE(pos, std::string::npos) << key;
      EXPECT_GT(pos, last) << key;
      last = pos;
    }
  }
  // There are two reports and each is one of the two formats, so a single INTER means that the
  // other is the banner.
  EXPECT_EQ(std::count(formatsSeen.begin(), formatsSeen.end(), "INTER"), 1);
}

// ---- the interstitial cadence -----------------------------------------------------------------

struct CadenceWorld : AdsWorld {
  // The stored values are set before the manager exists, because waking it picks the first
  // countdown from them: 5 s when no first ad has been played, otherwise the normal 60 s. The
  // default step of 11 is just past step 10, where the countdown stands still.
  explicit CadenceWorld(int firstAdToPlay, int step = 11) {
    GlobalData::SetInt(GlobalData::kFirstAdToPlayKey, firstAdToPlay);
    GlobalData::SetInt(GlobalData::kFirstAdKey, 1);
    GlobalData::currentStepNumber = step;
    engine::GameObject* root = game.world.CreateObject("GameManager");
    badge = game.world.CreateObject("AdTextImage", root->transform());
    label = badge->AddComponent<engine::ui::Text>();
    loading = game.world.CreateObject("AdIsLoading", root->transform());
    // Both start hidden, so a test that sees one of them active knows the manager switched it on.
    badge->SetActive(false);
    loading->SetActive(false);
    manager = root->AddComponent<GameManager>();
    manager->AdsTimeInSec = 60.0f;
    manager->AdTextImage = badge;
    manager->AdText = label;
    manager->adIsLoading = loading;
    manager->Awake();  // again, now that its time is set (as content sets it before waking)
  }
  GameManager* manager = nullptr;
  engine::GameObject* badge = nullptr;
  engine::GameObject* loading = nullptr;
  engine::ui::Text* label = nullptr;
};

// The countdown is followed from 60 s: the badge appears at 5, the loading sign at 2, and the ad
// at 0, when the count goes back to 60.
TEST(GameManager, TheBadgeCountsTheLast5SecondsAndTheInterstitialComesAt0) {
  CadenceWorld w(/*firstAdToPlay=*/1);
  ASSERT_EQ(w.manager->TempAdsTimeInSec, 60.0f);
  ASSERT_GT(w.StepUntil([&] { return w.badge->activeSelf(); }, 60 * 60), 0);
  const float left = w.manager->TempAdsTimeInSec;
  EXPECT_LE(left, 5.0f);
  // The badge is caught in the first frame at or below 5 s, so hardly more than one frame may have
  // passed since.
  EXPECT_GT(left, 5.0f - 1.5f * float(kFrame));
  // Truncation means that the badge opens with 4 and not 5, as the time left is already slightly
  // under 5 s, about 4.98.
  EXPECT_EQ(w.label->text, std::to_string(static_cast<int>(left))) << "whole seconds, truncated";
  EXPECT_FALSE(w.loading->activeSelf());

  ASSERT_GT(w.StepUntil([&] { return w.loading->activeSelf(); }, 5 * 60), 0);
  EXPECT_LE(w.manager->TempAdsTimeInSec, 2.0f);
  EXPECT_GT(w.manager->TempAdsTimeInSec, 2.0f - 1.5f * float(kFrame));
  EXPECT_EQ(w.label->text, std::to_string(static_cast<int>(w.manager->TempAdsTimeInSec)));
  EXPECT_EQ(w.network->showing(), nullptr);

  // Time is up: the interstitial is asked for, the countdown starts over, and the next frame
  // hides the badge.
  ASSERT_GT(w.StepUntil([&] { return w.network->showing() != nullptr; }, 3 * 60), 0);
  EXPECT_EQ(w.network->showing()->format, AdFormat::Interstitial);
  // The restart from 60 happens in the frame that asks for the ad, so the count is already near
  // the top while the badge is still up.
  EXPECT_GT(w.manager->TempAdsTimeInSec, 59.0f);
  EXPECT_TRUE(w.badge->activeSelf());
  w.game.Step(1);
  EXPECT_FALSE(w.badge->activeSelf());
  EXPECT_FALSE(w.loading->activeSelf());
}

TEST(GameManager, TheFirstInterstitialOfAnInstallComes5SecondsAfterStep10WithTheBadgeAllAlong) {
  CadenceWorld w(/*firstAdToPlay=*/0, /*step=*/10);
  // The base setup marks the first ad as stored; clearing the mark here restores the state of a
  // new install after the manager has chosen its 5 s.
  GlobalData::SetInt(GlobalData::kFirstAdKey, 0);
  ASSERT_EQ(w.manager->TempAdsTimeInSec, 5.0f);
  // At step 10 nothing moves.
  w.game.StepSeconds(30.0);
  EXPECT_EQ(w.manager->TempAdsTimeInSec, 5.0f);
  EXPECT_FALSE(w.badge->activeSelf());
  EXPECT_EQ(GlobalData::GetInt(GlobalData::kFirstAdKey), 0);

  GlobalData::currentStepNumber = 11;
  w.game.Step(1);  // the first frame past step 10 only stores "FirstAd"
  EXPECT_EQ(GlobalData::GetInt(GlobalData::kFirstAdKey), 1);
  EXPECT_EQ(w.manager->TempAdsTimeInSec, 5.0f);
  w.game.Step(1);
  // The whole first countdown lies within the badge's last 5 s, so the badge shows from the first
  // frame that counts.
  EXPECT_TRUE(w.badge->activeSelf());
  EXPECT_EQ(w.label->text, "4");
  const int frames = w.StepUntil([&] { return w.network->showing() != nullptr; }, 6 * 60);
  // One frame was already counted above, so about 299 of the 300 frames in 5 s remain.
  EXPECT_NEAR(frames * kFrame, 5.0 - kFrame, 1.5 * kFrame);
  EXPECT_EQ(GlobalData::GetInt(GlobalData::kFirstAdToPlayKey), 1);
  // Unlike in the regular cadence, the badge is gone in the same frame in which the ad appears.
  EXPECT_FALSE(w.badge->activeSelf());
  EXPECT_FALSE(w.loading->activeSelf());
  // The short countdown applies once; from here on the normal interval is used.
  EXPECT_EQ(w.manager->TempAdsTimeInSec, 60.0f);
}

TEST(GameManager, EachStartOfTheSceneTogglesTheBanner) {
  AdsWorld w;
  ASSERT_FALSE(w.home->isBannerShowing);
  engine::GameObject* first = w.game.world.CreateObject("GameManager");
  first->AddComponent<GameManager>();
  w.game.Step(1);
  EXPECT_TRUE(w.home->isBannerShowing);
  // The component's flag flips as soon as the scene starts, but the banner itself appears only
  // after it has loaded, so this one is waited for.
  ASSERT_GT(w.StepUntil([&] { return w.network->bannerShown(AdFormat::Banner); }, 120), 0);
  // The scene again (the ad component lives on): the second start hides it.
  w.game.world.CreateObject("GameManager2")->AddComponent<GameManager>();
  // The new manager acts on the same ad component, whose flag is still on, so toggling it turns
  // the banner off.
  w.game.Step(1);
  EXPECT_FALSE(w.home->isBannerShowing);
  EXPECT_FALSE(w.network->bannerShown(AdFormat::Banner));
}

}  // namespace

namespace {

// The shipped AdMediation prefab: what the player sees of an ad, and its close button.
TEST(AdPanel, ShowsTheAdOnScreenWithItsCountdownAndItsCloseButtonEndsIt) {
  engine::LogCapture log;
  testsupport::GameWorld game(5, AdParts({}, /*attended=*/true));
  ASSERT_TRUE(game.LoadText(R"({"objects": [{"prefab": "AdMediation", "name": "AdMediation"}]})", "ads.json"))
      << game.error;
  engine::AdNetwork* network = engine::AdNetwork::Of(&game.world);
  HomeScreen* home = HomeScreen::instance.get();
  ASSERT_NE(home, nullptr);
  // A failed read is reported with its reason and gives an empty text, so the comparison at the
  // call site fails as well.
  auto text = [&](const char* path) {
    std::string out, why;
    EXPECT_TRUE(engine::ui::ReadText(game.world, std::string("AdMediation/") + path, out, why)) << why;
    return out;
  };
  // Looks at the whole chain of parents, since a part under a hidden panel is not visible. An
  // object that cannot be found counts as not shown.
  auto shown = [&](const char* path) {
    engine::GameObject* go = game.world.FindAny(std::string("AdMediation/") + path);
    return go && go->activeInHierarchy();
  };
  for (int i = 0; i < 120 && !network->IsAdReady(AdFormat::Rewarded, home->RewardedAdUnitId); ++i) game.Step(1);
  EXPECT_FALSE(shown("FullScreenAd"));
  EXPECT_FALSE(shown("Banner"));

  home->ToggleBannerVisibility();
  home->Type = Helper::AdsTypes::Money;
  home->ShowRewardedAd();
  // The panel catches up with the network in the next frame, so one is played before looking at
  // it.
  game.Step(1);
  ASSERT_TRUE(shown("FullScreenAd"));
  EXPECT_TRUE(shown("Banner"));
  EXPECT_FALSE(shown("MRec"));
  EXPECT_EQ(text("FullScreenAd/Title"), "Rewarded ad");
  // The countdown rounds up, unlike the interstitial's badge: one frame in, about 4.98 s remain
  // and it reads 5. After 2 s more, 2.98 s remain and it reads 3.
  EXPECT_EQ(text("FullScreenAd/Countdown"), "Reward in 5 s");
  EXPECT_EQ(text("FullScreenAd/Close/Label"), "Skip (no reward)");
  game.StepSeconds(2.0);
  EXPECT_EQ(text("FullScreenAd/Countdown"), "Reward in 3 s");
  // Just over 5 s have now been played, so the reward is earned and the button no longer warns of
  // losing it.
  game.StepSeconds(3.0);
  EXPECT_EQ(text("FullScreenAd/Countdown"), "Reward earned");
  EXPECT_EQ(text("FullScreenAd/Close/Label"), "Close");
  // Double the ad's length again, to show that an attended ad does not close by itself.
  game.StepSeconds(10.0);
  EXPECT_TRUE(shown("FullScreenAd")) << "a player at the window closes it";

  std::string why;
  ASSERT_TRUE(engine::ui::PressButton(game.world, "AdMediation/FullScreenAd/Close", why)) << why;
  // Covers the 0.15 s between the close and the handing on of the reward.
  game.StepSeconds(0.25);
  EXPECT_FALSE(shown("FullScreenAd"));
  EXPECT_TRUE(log.Contains("rewarded Type Money"));
}

}  // namespace
