// The rewarded buttons of the upgrade panel through the ad gateway and the simulated network:
// the player's capacity and the cash offer on the floor in the shipped first shop, and a
// rewarded hire in the second of two HR offices. A player who watches the ad to its end and
// closes it gets the reward 0.15 s later; one who skips it gets nothing. Each press reports
// its click to both analytics services first; the offices' buttons show no ad where the
// event analytics wrapper is missing. Frames are 1/60 s on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/player/PlayerIAP.h"
#include "game/services/HomeScreen.h"
#include "tests/game/progression/UpgradesFixture.h"
#include "tests/game/services/AnalyticsWorld.h"
#include "tests/game/staffing/StaffingFixture.h"
#include "tests/support/AdSettings.h"

namespace {

using engine::AdFormat;

// The ad side of a world, as the runner and the Splash scene give it: the settings, the
// network (a player at the window: ads wait for the close button) and the gateway.
struct Ads {
  explicit Ads(engine::World& world) : world(world) {
    engine::Settings settings = testsupport::AdSettings();
    network = world.AddModule(std::make_unique<engine::AdNetwork>(testsupport::AdConfig(settings), 9));
    network->SetAttended(true);
    world.AddModule(std::make_unique<engine::PlatformServices>(std::move(settings)));
    home = world.CreateObject("AdMediation")->AddComponent<HomeScreen>();
  }
  bool RewardedReady() const { return network->IsAdReady(AdFormat::Rewarded, home->RewardedAdUnitId); }
  // Plays until a rewarded ad is loaded (the gateway asks for one once the service is up).
  void AwaitRewarded() {
    for (int i = 0; i < 240 && !RewardedReady(); ++i) world.Step(1.0 / 60.0);
    ASSERT_TRUE(RewardedReady());
  }
  // The ad the button asked for is on screen; the player closes it after `seconds`.
  void WatchAndClose(double seconds, Helper::AdsTypes expected) {
    const engine::ShowingAd* ad = network->showing();
    ASSERT_NE(ad, nullptr) << "the button showed no ad";
    EXPECT_EQ(ad->format, AdFormat::Rewarded);
    EXPECT_EQ(home->Type, expected);
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.Step(1.0 / 60.0);
    network->CloseAd();
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);  // the payout's 0.15 s, and more
    EXPECT_EQ(network->showing(), nullptr);
  }
  engine::World& world;
  engine::AdNetwork* network = nullptr;
  HomeScreen* home = nullptr;
};

const std::vector<std::string> Click(const std::string& what) {
  return {"RewardClick_Type_" + what, R"(Complete ["Quenlio","RewardedButtonClickOfType_)" + what + R"("])"};
}

TEST(RewardedButtons, ThePlayersCapacityRisesOnlyForAnAdWatchedToItsEnd) {
  analyticstest::TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  game::WorldParts parts = progression_test::Shop::Quiet();
  parts.analytics = std::make_unique<engine::AnalyticsServices>(file);
  progression_test::Shop shop(3, std::move(parts));
  progression_test::ReturningPlayer(shop.prefs, 0);
  shop.Start();
  Ads ads(shop.world);  // after the scene load, which keeps only what survives loads
  analyticstest::Connect(shop.world, *engine::AnalyticsServices::Of(&shop.world));
  ads.AwaitRewarded();
  const int level = GlobalData::PlayerCapacity;

  const size_t before = analyticstest::Sent(file).size();
  GlobalEvents::InvokePlayerCapacityRewarded();  // the row's rewarded button
  std::vector<std::string> sent = analyticstest::Sent(file);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(sent, Click("UpdatePlayerCapacity"));
  ads.WatchAndClose(2.0, Helper::AdsTypes::PlayerCapacity);
  EXPECT_EQ(GlobalData::PlayerCapacity, level) << "a skipped ad pays nothing";

  ads.AwaitRewarded();
  GlobalEvents::InvokePlayerCapacityRewarded();
  ads.WatchAndClose(5.5, Helper::AdsTypes::PlayerCapacity);
  EXPECT_EQ(GlobalData::PlayerCapacity, level + 1);
  EXPECT_EQ(GlobalData::Cash, 0) << "a rewarded upgrade costs nothing";
}

TEST(RewardedButtons, TheCashOfferPaysTwoThousandOnlyForAnAdWatchedToItsEnd) {
  analyticstest::TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  game::WorldParts parts = progression_test::Shop::Quiet();
  parts.analytics = std::make_unique<engine::AnalyticsServices>(file);
  progression_test::Shop shop(3, std::move(parts));
  progression_test::ReturningPlayer(shop.prefs, 500);
  shop.prefs.SetFloat("_FreeItemTutorial", 1.0f);
  shop.prefs.SetInt("FirstAdToPlay", 1);  // the next interstitial is a minute away
  shop.Start();
  Ads ads(shop.world);
  analyticstest::Connect(shop.world, *engine::AnalyticsServices::Of(&shop.world));
  ads.AwaitRewarded();
  shop.StepSeconds(5.0);  // the tutorial has enabled the offers
  PlayerIAP* boosts = shop.Find(progression_test::kPlayer)->GetComponent<PlayerIAP>();
  ASSERT_TRUE(boosts->enabled());

  boosts->ActiveRandomMoneyReward();  // as its 30 s call does
  engine::GameObject* spot = boosts->prevMoneyObject.Get();
  ASSERT_NE(spot, nullptr);
  ASSERT_TRUE(spot->activeSelf());
  shop.Find(progression_test::kPlayer)->transform()->SetPosition(spot->transform()->position());
  shop.StepSeconds(0.2);
  const std::string panel = "HUD/Game/Boosts/IAPMoneyPanel";
  ASSERT_TRUE(shop.Shown(panel));

  const size_t before = analyticstest::Sent(file).size();
  ASSERT_TRUE(shop.Press(panel + "/Watch"));
  std::vector<std::string> sent = analyticstest::Sent(file);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
  ASSERT_GE(sent.size(), 2u);
  sent.resize(2);  // the ad's own impression follows once it is up
  EXPECT_EQ(sent, Click("Money"));
  ads.WatchAndClose(2.0, Helper::AdsTypes::Money);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 500) << "a skipped ad pays nothing";
  EXPECT_TRUE(shop.Shown(panel)) << "the player still stands on the offer";

  ads.AwaitRewarded();
  ASSERT_TRUE(shop.Press(panel + "/Watch"));
  ads.WatchAndClose(5.5, Helper::AdsTypes::Money);
  EXPECT_EQ(shop.prefs.GetInt("Cash"), 2500) << "2000, once";
  EXPECT_FALSE(shop.Shown(panel));
  EXPECT_FALSE(spot->activeSelf());
  EXPECT_FALSE(shop.Shown("HUD/Game/Boosts/MoneyRewardButton"));
  // A speed offer is placed at once: one spot and its button.
  int spots = 0;
  for (const char* name : {"SkatesSpot0", "SkatesSpot1", "SkatesSpot2", "WheelSpot0", "WheelSpot1", "WheelSpot2"})
    spots += shop.Shown(std::string("Shop1/Offers/") + name) ? 1 : 0;
  EXPECT_EQ(spots, 1);
  EXPECT_NE(shop.Shown("HUD/Game/Boosts/SpeedRiderButton"), shop.Shown("HUD/Game/Boosts/SpeedWheelieButton"));
}

TEST(RewardedButtons, ARewardedHireGoesToTheOfficeItWasAskedFrom) {
  analyticstest::TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  staffing_test::StaffingWorld w(nullptr, file);
  w.Load();
  Ads ads(w.world());
  analyticstest::Connect(w.world(), *engine::AnalyticsServices::Of(&w.world()));
  ads.AwaitRewarded();
  w.OpenPanel(1);
  const int hired0 = w.manager(0).HiredCount(), hired1 = w.manager(1).HiredCount();

  const size_t before = analyticstest::Sent(file).size();
  GlobalEvents::InvokeEmployeeHireRewarded();  // the hire row's rewarded button
  EXPECT_EQ(GlobalData::playerOfficeNumber, 1);
  std::vector<std::string> sent = analyticstest::Sent(file);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(sent, Click("HireWorker"));
  ads.WatchAndClose(1.0, Helper::AdsTypes::HireWorker);
  EXPECT_EQ(w.manager(1).HiredCount(), hired1) << "a skipped ad hires nobody";

  ads.AwaitRewarded();
  GlobalEvents::InvokeEmployeeHireRewarded();
  ads.WatchAndClose(5.5, Helper::AdsTypes::HireWorker);
  EXPECT_EQ(w.manager(1).HiredCount(), hired1 + 1);
  EXPECT_EQ(w.manager(0).HiredCount(), hired0) << "the other office hears the payout and does nothing";
}

// The offices' rewarded buttons go through the event analytics wrapper: a scene without it
// shows no ad for them (the player's rows still do).
TEST(RewardedButtons, TheOfficesButtonsShowNoAdWithoutTheEventAnalyticsWrapper) {
  staffing_test::StaffingWorld w;
  w.Load();
  Ads ads(w.world());
  ads.AwaitRewarded();
  w.OpenPanel(0);
  GlobalEvents::InvokeEmployeeHireRewarded();
  GlobalEvents::InvokeUpdateEmployeeSpeedRewarded();
  w.Step();
  EXPECT_EQ(ads.network->showing(), nullptr);
  EXPECT_TRUE(ads.RewardedReady()) << "the loaded ad is kept for a request that can show it";
}

}  // namespace
