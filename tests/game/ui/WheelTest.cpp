// The prize wheel on the shipped HUD: sectors from the angle, the hourly free spin measured on
// a manual wall clock, the stored time read back (and a bad one survived), the rewarded spin
// over the simulated ad network, and the prize paid exactly once across a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GlobalData.h"
#include "game/services/HomeScreen.h"
#include "game/ui/SpinWheel.h"
#include "game/ui/WheelManager.h"
#include "tests/support/AdSettings.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr const char* kWheel = "HUD/SpinWheel/WheelPanel/Card/Wheel";
constexpr const char* kCard = "HUD/SpinWheel/WheelPanel/Card";
// A std::string copy of kCard, because two character pointers cannot be joined with +, and the
// tests append child names to it.
const std::string kCardPath = kCard;

// 2026-12-25 17:00:00 local.
const int64_t kNow = engine::WallClock::DaysFromCivil(2026, 12, 25) * 86400 + 17 * 3600;

// HomeScreen is the gateway through which the wheel asks for rewarded ads; the scene below is the
// same but for that object.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [{"type": "InstanceManager", "uIManager": "HUD"}]},
  {"prefab": "CameraRig"},
  {"prefab": "HUD"},
  {"name": "AdMediation", "components": [{"type": "HomeScreen"}]}
]})";
constexpr const char* kSceneWithoutAds = R"({"objects": [
  {"name": "Ledger", "components": [{"type": "_CoinsManager"}]},
  {"name": "Managers", "components": [{"type": "InstanceManager", "uIManager": "HUD"}]},
  {"prefab": "CameraRig"},
  {"prefab": "HUD"}
]})";

// Without ads the quiet parts go back unchanged. With them, AdConfig has to read the settings
// before they are moved into the platform services, so the order of the two lines matters.
game::WorldParts WithAds(bool ads) {
  game::WorldParts parts = testsupport::GameWorld::Quiet();
  if (!ads) return parts;
  engine::Settings settings = testsupport::AdSettings();
  parts.ads = std::make_unique<engine::AdNetwork>(testsupport::AdConfig(settings), 5);
  parts.services = std::make_unique<engine::PlatformServices>(std::move(settings));
  return parts;
}

// The HUD with its wheel on a manual wall clock; `ads`: the gateway over a simulated network
// that always fills.
struct WheelWorld {
  // Uses the parameter and not ads_ to build game, because ads_ is declared last and is not yet
  // set when game is constructed.
  explicit WheelWorld(bool ads = false) : game(7, WithAds(ads)), ads_(ads) {
    // The world takes ownership of the clock, and this plain pointer stays usable as long as game
    // lives. The cast holds because the module just added is a ManualWallClock.
    clock = static_cast<engine::ManualWallClock*>(
        game.world.AddModule<engine::WallClock>(std::make_unique<engine::ManualWallClock>(kNow)));
  }

  // Stored values must be written before this call, since start-up reads them. A failed ASSERT in
  // here leaves just the helper, not the test that called it.
  void Load() {
    ASSERT_TRUE(game.LoadText(ads_ ? kScene : kSceneWithoutAds, "wheel-scene.json")) << game.error;
    game.StepSeconds(0.5);
  }
  // Opens the panel with its button (the panel shows after the logo's half second).
  void Open() {
    Press("HUD/SpinWheel/WheelButton");
    game.StepSeconds(1.0);
    ASSERT_TRUE(Shown(kCard));
    ASSERT_NE(Wheel(), nullptr);
  }
  // Gives null while the scene has no such object. Open checks this once, so tests and FinishRun
  // use the result without checking again.
  WheelManager* Wheel() const {
    engine::GameObject* go = game.world.FindAny(kWheel);
    return go ? go->GetComponent<WheelManager>() : nullptr;
  }
  // Looks at the whole chain of parents, so a child that is active under a hidden panel counts as
  // not shown. So does a path that finds nothing.
  bool Shown(const std::string& path) const {
    engine::GameObject* go = game.world.FindAny(path);
    return go && go->activeInHierarchy();
  }
  std::string Text(const std::string& path) const {
    std::string out, why;
    EXPECT_TRUE(engine::ui::ReadText(game.world, path, out, why)) << why;
    return out;
  }
  // Runs one frame after the press, so that the caller sees its effects on the labels and buttons.
  void Press(const std::string& path) {
    std::string why;
    EXPECT_TRUE(engine::ui::PressButton(game.world, path, why)) << path << ": " << why;
    game.Step(1);
  }
  // Steps until the wheel stops (a run is at most 400 steps of one frame each).
  void FinishRun() {
    // The cap lies above the longest run, so a wheel that does not stop fails the assertion
    // instead of hanging the test.
    for (int i = 0; i < 500 && Wheel()->running(); ++i) game.Step(1);
    ASSERT_FALSE(Wheel()->running());
  }
  std::string StoredTime() const { return game.prefs.GetString("lastSpinTime"); }
  // What the store holds of the three prize balances, as one comparable value.
  struct Balances {
    int cash, skates, rider;
    // Compares all three fields, so one EXPECT_EQ also catches a prize paid into the wrong
    // balance.
    friend bool operator==(const Balances&, const Balances&) = default;
  };
  // Reads the store and not the game's globals, because what is stored is what survives a restart.
  Balances Held() const {
    return {game.prefs.GetInt("Cash"), game.prefs.GetInt("_IAPSkates"), game.prefs.GetInt("_IAPSpeedBoost")};
  }
  // Sectors count from 1 to 8 and the table from 0. Sector 4 is row 3, 1500 cash; sector 5 is row
  // 4, 2 skates. A sector outside 1 to 8 would read past the table.
  static Balances PrizeOf(int sector) {
    const Balances prizes[] = {{100, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1500, 0, 0},
                               {0, 2, 0},   {0, 0, 2},   {0, 5, 0},    {0, 0, 5}};
    return prizes[sector - 1];
  }
  static Balances Plus(Balances a, Balances b) { return {a.cash + b.cash, a.skates + b.skates, a.rider + b.rider}; }

  // Declared before game, so it is already capturing while the world is built and still there
  // while it is torn down.
  engine::LogCapture log;
  testsupport::GameWorld game;
  engine::ManualWallClock* clock = nullptr;
  bool ads_;
};

// Marks the first-time steps as done, so that start-up keeps the given cash instead of resetting
// it. Has to run before Load.
void Returning(engine::PreferenceStore& s, int cash) {
  s.SetInt("FirstRun", 1);
  s.SetInt("FirstPlay", 1);
  s.SetInt("Setting", 1);
  s.SetInt("Cash", cash);
}

// Each sector spans 360 / 8 = 45 degrees and owns its lower edge: 44.9 is in sector 1, 45.0 in
// sector 2. Angles outside one turn wrap round: 405 becomes 45, so sector 2, and -0.1 becomes
// 359.9, so sector 8.
TEST(SpinWheel, TheSectorIsTheEighthOfTheTurnTheAngleFallsIn) {
  const struct {
    float angle;
    int sector;
  } cases[] = {{0.0f, 1},   {44.9f, 1},  {45.0f, 2},  {180.0f, 5}, {314.9f, 7},
               {315.0f, 8}, {359.9f, 8}, {360.0f, 1}, {405.0f, 2}, {-0.1f, 8}};
  for (const auto& c : cases) EXPECT_EQ(SpinWheel::SectorOf(c.angle, 8), c.sector) << c.angle << " degrees";
}

TEST(SpinWheel, ARunSpeedsUpUntilItsLastSecondThenSlowsToAStop) {
  SpinWheel wheel;
  for (const double run : {2.0, 3.0, 4.0}) {
    SCOPED_TRACE(run);
    // previous starts at 0, so the first step must already turn the wheel.
    double remaining = run, passed = 0.0, previous = 0.0, peak = 0.0;
    int steps = 0;
    bool slowing = false;
    do {
      // remaining and passed move in opposite directions by the same amount, so their sum stays
      // equal to run.
      remaining -= SpinWheel::kStepSeconds;
      passed += SpinWheel::kStepSeconds;
      const float step = wheel.StepAngle(run, remaining, passed);
      if (remaining > wheel.timeToSlow) {
        EXPECT_FALSE(slowing) << "sped up again at " << passed << " s";
        EXPECT_GT(step, previous);
      } else {
        // The first slowing step is not compared with the one before it, because the change of
        // phase falls between the two. From the second on, each must be smaller.
        if (slowing) {
          EXPECT_LT(step, previous);
        }
        slowing = true;
      }
      // step is a float and peak a double; std::max needs both arguments to have one type, hence
      // the cast.
      peak = std::max(peak, static_cast<double>(step));
      previous = step;
      ++steps;
    } while (remaining > 0.0);
    // Subtracting a fraction many times can leave a tiny remainder above zero, which costs one
    // more step, so the count may differ by one.
    EXPECT_NEAR(steps, run / SpinWheel::kStepSeconds, 1.0);
    EXPECT_NEAR(peak, wheel.speed, 0.5) << "full speed as the slowing starts";
    EXPECT_LT(previous, 0.3) << "it comes to rest";
  }
}

TEST(WheelManager, TheFirstStartStoresAYearAgoSoTheFirstSpinIsFreeAndPaysOnce) {
  WheelWorld w;
  Returning(w.game.prefs, 900);
  w.Load();
  w.Open();
  WheelManager* wheel = w.Wheel();
  // Nothing was stored, so the start writes the clock's time less one year. That is far more than
  // an hour ago, which is why SpinNow shows.
  EXPECT_EQ(w.StoredTime(), "2025-12-25T17:00:00");
  EXPECT_TRUE(w.Shown(kCardPath + "/SpinNow"));
  EXPECT_FALSE(w.Shown(kCardPath + "/Timer"));
  EXPECT_TRUE(w.Shown(kCardPath + "/SpinButton"));
  EXPECT_FALSE(w.Shown(kCardPath + "/RewardedSpinButton"));
  EXPECT_EQ(w.Text(kCardPath + "/Money/MoneyText"), "300");

  const WheelWorld::Balances before = w.Held();
  w.Press(kCardPath + "/SpinButton");
  ASSERT_TRUE(wheel->running());
  // The time is stored when the run begins and not when it pays, so leaving in the middle of a run
  // does not give the free spin back.
  EXPECT_EQ(w.StoredTime(), "2026-12-25T17:00:00") << "the wait starts with the spin";
  EXPECT_TRUE(w.Shown(kCardPath + "/Timer"));
  EXPECT_EQ(w.Text(kCardPath + "/Timer/LeftTimerText"), "1 H 0 m 0 s");
  // The wall clock moves just by Advance, not by the frames stepped, which is why the countdown
  // can be checked to the second. The step after it lets the label catch up.
  w.clock->Advance(1);
  w.game.Step(1);
  EXPECT_EQ(w.Text(kCardPath + "/Timer/LeftTimerText"), "0 H 59 m 59 s");
  EXPECT_FALSE(w.Shown(kCardPath + "/SpinNow"));

  // A second spin asked for during the run (here the rewarded payout) changes nothing.
  w.clock->Advance(10);
  // The clock now stands 11 seconds past the spin, so an accepted second spin would have stored
  // 17:00:11. The unchanged time shows that the request did nothing.
  wheel->GiveSpinByRewardedAd();
  EXPECT_EQ(w.StoredTime(), "2026-12-25T17:00:00");
  EXPECT_TRUE(w.log.Contains("a run is in progress, rewarded spin ignored"));

  w.FinishRun();
  const int sector = wheel->wheel.Result();
  EXPECT_EQ(w.Held(), WheelWorld::Plus(before, WheelWorld::PrizeOf(sector))) << "sector " << sector;
  EXPECT_TRUE(w.Shown(kCardPath + "/Win"));
  // The rewards list counts from 0 while sectors count from 1.
  EXPECT_EQ(w.Text(kCardPath + "/Win/WinText"), wheel->rewards[sector - 1].rewardedText);
  // The face turned with the run: the won sector's label is the one under the pointer (top).
  int top = 0;
  float topY = -1e9f;
  // Looks for the label with the greatest y, which is the one at the top. This ties the sector
  // that was paid to the one the player sees.
  for (int k = 1; k <= 8; ++k) {
    engine::GameObject* label = w.game.world.FindAny(std::string(kWheel) + "/Sector" + std::to_string(k));
    ASSERT_NE(label, nullptr);
    const float y = label->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y;
    if (y > topY) topY = y, top = k;
  }
  EXPECT_EQ(top, sector);

  // Within the hour the free spin only shows the countdown; after it, it spins again.
  w.Press(kCardPath + "/Win/OkButton");
  EXPECT_FALSE(w.Shown(kCardPath + "/Win"));
  EXPECT_TRUE(w.Shown(kCardPath + "/RewardedSpinButton"));
  const WheelWorld::Balances paid = w.Held();
  wheel->Spin();
  // Long enough for a run, had one started, to finish and pay, so the equal balances mean that
  // none did.
  w.game.StepSeconds(8.0);
  EXPECT_FALSE(wheel->running());
  EXPECT_EQ(w.Held(), paid);
  EXPECT_TRUE(w.log.Contains("You can spin again in "));
  w.clock->Advance(3600);
  w.game.Step(1);
  EXPECT_TRUE(w.Shown(kCardPath + "/SpinNow"));
  wheel->Spin();
  EXPECT_TRUE(wheel->running());
  // Start at 17:00:00, plus 1, 10 and 3600 seconds of Advance, gives 18:00:11: the new spin stores
  // its own time.
  EXPECT_EQ(w.StoredTime(), "2026-12-25T18:00:11");
}

TEST(WheelManager, AStoredTimeThatDoesNotParseIsReportedAndReadAsASpinAvailable) {
  // Each value breaks the format in its own way: no date at all, month 13, a 29 February in a year
  // that is not a leap year, a space in place of the T, a trailing Z, and another layout.
  const char* values[] = {"yesterday",           "2026-13-01T10:00:00",  "2026-02-29T10:00:00",
                          "2026-12-25 17:00:00", "2026-12-25T17:00:00Z", "12/25/2026 5:00:00 PM"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    // A new world for each value, so the log holds the warning for this value and not for an
    // earlier one.
    WheelWorld w;
    Returning(w.game.prefs, 0);
    w.game.prefs.SetString("lastSpinTime", value);
    w.Load();
    w.Open();
    EXPECT_TRUE(w.log.Contains("lastSpinTime")) << "the warning names the key";
    EXPECT_TRUE(w.log.Contains(value)) << "and the value";
    EXPECT_EQ(w.StoredTime(), value) << "left as found until a spin replaces it";
    EXPECT_TRUE(w.Shown(kCardPath + "/SpinNow"));
    w.Press(kCardPath + "/SpinButton");
    EXPECT_TRUE(w.Wheel()->running());
    // The spin overwrites the unreadable text with a proper time, so the next start has something
    // it can parse.
    EXPECT_EQ(w.StoredTime(), "2026-12-25T17:00:00");
  }
}

TEST(WheelManager, ARewardedSpinWithNoAdOrASkippedAdGrantsNothing) {
  {
    SCOPED_TRACE("no ad service");
    WheelWorld w(false);
    Returning(w.game.prefs, 0);
    // Half an hour before the test clock, so half an hour of the wait remains and the rewarded
    // button is offered.
    w.game.prefs.SetString("lastSpinTime", "2026-12-25T16:30:00");  // waiting for the free one
    w.Load();
    w.Open();
    EXPECT_TRUE(w.Shown(kCardPath + "/RewardedSpinButton"));
    w.Press(kCardPath + "/RewardedSpinButton");
    w.game.StepSeconds(10.0);
    EXPECT_FALSE(w.Wheel()->running());
    EXPECT_EQ(w.StoredTime(), "2026-12-25T16:30:00");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(w.Held(), (WheelWorld::Balances{0, 0, 0}));
  }
  WheelWorld w(true);
  Returning(w.game.prefs, 0);
  w.game.prefs.SetString("lastSpinTime", "2026-12-25T16:30:00");
  w.Load();
  engine::AdNetwork* network = engine::AdNetwork::Of(&w.game.world);
  ASSERT_NE(network, nullptr);
  w.game.StepSeconds(2.0);  // the rewarded ad loads
  w.Open();
  w.Press(kCardPath + "/RewardedSpinButton");
  ASSERT_NE(network->showing(), nullptr);
  w.game.StepSeconds(2.0);
  // Closing the ad early must leave no trace: no run, and the same stored time as before the
  // press.
  network->CloseAd();  // skipped before its end
  w.game.StepSeconds(3.0);
  EXPECT_FALSE(w.Wheel()->running());
  EXPECT_EQ(w.StoredTime(), "2026-12-25T16:30:00");

  // Watched to its end: the payout spins at once and restarts the free spin's wait.
  w.game.StepSeconds(2.0);
  // Moves the clock off its start value, so that the time stored by the payout, 17:01:00, cannot
  // be mistaken for any earlier one.
  w.clock->Advance(60);
  w.Press(kCardPath + "/RewardedSpinButton");
  ASSERT_NE(network->showing(), nullptr);
  // Lets the ad play to its end without touching it and stops at the first frame of the run. The
  // limit of 600 frames ends the loop if no run starts.
  for (int i = 0; i < 10 * 60 && !w.Wheel()->running(); ++i) w.game.Step(1);
  EXPECT_TRUE(w.Wheel()->running());
  EXPECT_TRUE(w.log.Contains("SpinWheelByReward"));
  EXPECT_EQ(w.StoredTime(), "2026-12-25T17:01:00");
  EXPECT_FALSE(w.Shown(kCardPath + "/RewardedSpinButton"));
}

TEST(WheelManager, APrizeIsPaidOnceAcrossAKillAndARunKilledMidwayPaysNothing) {
  WheelWorld first;
  Returning(first.game.prefs, 900);
  first.Load();
  first.Open();
  first.Press(kCardPath + "/SpinButton");
  first.game.Step(30);
  ASSERT_TRUE(first.Wheel()->running());
  // Killed mid-run: the store as this frame left it.
  engine::MemoryPreferenceStore midRun;
  // Copies the integer and string entries, which is enough for the two keys checked below.
  for (const auto& e : first.game.prefs.All()) {
    if (e.type == engine::PreferenceStore::Type::Int) midRun.SetInt(e.key, e.intValue);
    if (e.type == engine::PreferenceStore::Type::String) midRun.SetString(e.key, e.stringValue);
  }
  // In the middle of a run the prize is not yet in the store, but the spin's time is: a kill here
  // loses the prize and the hour's wait still applies.
  EXPECT_EQ(midRun.GetInt("Cash"), 900);
  EXPECT_EQ(midRun.GetString("lastSpinTime"), "2026-12-25T17:00:00");

  first.FinishRun();
  const int sector = first.Wheel()->wheel.Result();
  const WheelWorld::Balances paid = first.Held();
  EXPECT_EQ(paid, WheelWorld::Plus({900, 0, 0}, WheelWorld::PrizeOf(sector)));

  // Killed after the run: a restart on that store pays nothing more and keeps the wait.
  WheelWorld second;
  // The entries go in before second.Load, so its start-up sees the store just as the first game
  // left it.
  for (const auto& e : first.game.prefs.All()) {
    if (e.type == engine::PreferenceStore::Type::Int) second.game.prefs.SetInt(e.key, e.intValue);
    if (e.type == engine::PreferenceStore::Type::Float) second.game.prefs.SetFloat(e.key, e.floatValue);
    if (e.type == engine::PreferenceStore::Type::String) second.game.prefs.SetString(e.key, e.stringValue);
  }
  // The second world's clock starts at the same moment as the first's did. 120 of the 3600 seconds
  // are then gone, leaving 3480, or 58 minutes.
  second.clock->Advance(120);
  second.Load();
  second.Open();
  // Time for a late or repeated payment to appear before the balances are compared.
  second.game.StepSeconds(5.0);
  EXPECT_EQ(second.Held(), paid);
  EXPECT_FALSE(second.Wheel()->running());
  EXPECT_TRUE(second.Shown(kCardPath + "/Timer"));
  EXPECT_EQ(second.Text(kCardPath + "/Timer/LeftTimerText"), "0 H 58 m 0 s");
  EXPECT_TRUE(second.Shown(kCardPath + "/RewardedSpinButton"));
  EXPECT_FALSE(second.Shown(kCardPath + "/SpinButton"));
}

TEST(WheelManager, AWheelSwitchedOffMidRunPaysNothingAndItsNextSpinPaysOnce) {
  WheelWorld w;
  Returning(w.game.prefs, 0);
  w.Load();
  w.Open();
  WheelManager* wheel = w.Wheel();
  w.Press(kCardPath + "/SpinButton");
  w.game.Step(30);
  ASSERT_TRUE(wheel->running());
  // Switching the component off ends the run for good: it is not running eight seconds later, and
  // nothing has been paid.
  wheel->SetEnabled(false);
  w.game.StepSeconds(8.0);
  EXPECT_FALSE(wheel->running());
  EXPECT_EQ(w.Held(), (WheelWorld::Balances{0, 0, 0}));

  // The first spin stored its time when it began, so the free spin returns an hour after that.
  // 3601 seconds is just past it.
  w.clock->Advance(3601);
  wheel->SetEnabled(true);
  w.game.Step(1);
  w.Press(kCardPath + "/SpinButton");
  ASSERT_TRUE(wheel->running());
  w.FinishRun();
  // Waits on after the run has stopped, so that a payment left over from the cancelled run would
  // show. The balances began at zero, so they must equal one prize exactly.
  w.game.StepSeconds(3.0);
  EXPECT_EQ(w.Held(), WheelWorld::PrizeOf(wheel->wheel.Result()));
}

}  // namespace
