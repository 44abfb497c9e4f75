// What one run hands the next about the player: the first run seeds the balances once (and
// the profile's starting cash is not undone by the first play's cash reset, whichever is
// created first), and the player comes back where they stood: after a quit, a pause, and a
// kill once they had come to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/ui/UIManager.h"
#include "tests/game/progression/UpgradesFixture.h"

namespace progression_test {
namespace {

constexpr glm::vec3 kSpawn{0.0f, 0.0f, -3.5f};  // where the scene puts the player

void ExpectAt(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

glm::vec3 Stored(const engine::PreferenceStore& s) {
  return {s.GetFloat("PlayerX"), s.GetFloat("PlayerY"), s.GetFloat("PlayerZ")};
}

// Steers for `seconds`, lets go, and waits until the player stands still.
void WalkAndStop(Shop& shop, float h, float v, double seconds) {
  shop.input->SetStick(h, v);
  shop.StepSeconds(seconds);
  shop.input->SetStick(0.0f, 0.0f);
  shop.StepSeconds(0.5);
}

TEST(PlayerRunsTest, TheFirstRunSeedsOnceAndEveryLaterRunBringsThePlayerBack) {
  engine::MemoryPreferenceStore kept;
  glm::vec3 stood{};
  {
    Shop shop;  // a fresh install
    shop.Start();
    EXPECT_EQ(shop.prefs.GetInt("FirstRun"), 1);
    EXPECT_EQ(shop.prefs.GetInt("FirstPlay"), 1);
    for (const char* key : {"Cash", "Diamond", "Coins"}) EXPECT_TRUE(shop.prefs.HasKey(key)) << key;
    ExpectAt(Stored(shop.prefs), kSpawn, "the first run stores where the player starts");

    WalkAndStop(shop, 0.6f, 0.8f, 1.0);
    stood = shop.PlayerPosition();
    ASSERT_GT(std::hypot(stood.x - kSpawn.x, stood.z - kSpawn.z), 1.0f) << "the player walked";
    ExpectAt(Stored(shop.prefs), stood, "coming to rest stores the place");
    shop.prefs.SetInt("Cash", 1234);  // money made in the run
    CopyStore(shop.prefs, kept);      // killed here: no pause, no quit
  }
  {
    Shop shop;
    CopyStore(kept, shop.prefs);
    shop.Start(0.1);
    ExpectAt(shop.PlayerPosition(), stood, "back where the player stood before the kill");
    EXPECT_EQ(shop.prefs.GetInt("Cash"), 1234) << "a later run seeds nothing";
    EXPECT_EQ(InstanceManager::instance->currencyProfiler->AmountOf(Helper::CurrencyTypes::Cash), 1234)
        << "the stored balance goes into the profile";

    // Walking and quitting at once (no rest in between): the quit stores the place.
    shop.input->SetStick(-0.8f, 0.3f);
    shop.StepSeconds(0.8);
    stood = shop.PlayerPosition();
    shop.world.Quit();
    ExpectAt(Stored(shop.prefs), stood, "the quit stores the place");
    CopyStore(shop.prefs, kept);
  }
  {
    Shop shop;
    CopyStore(kept, shop.prefs);
    shop.Start(0.1);
    ExpectAt(shop.PlayerPosition(), stood, "back where the player quit");
    // A pause stores the place too (the phone's home button, then the game is killed).
    shop.input->SetStick(0.0f, -1.0f);
    shop.StepSeconds(0.6);
    stood = shop.PlayerPosition();
    shop.world.SetApplicationPaused(true);
    ExpectAt(Stored(shop.prefs), stood, "the pause stores the place");
    EXPECT_EQ(shop.prefs.GetInt("FirstRun"), 1);
  }
}

TEST(PlayerRunsTest, AStoredPlaceTheGameCouldNotHaveWrittenLeavesThePlayerAtTheSpawn) {
  const float bad[] = {NAN, INFINITY, 3.0e7f};
  for (float value : bad) {
    SCOPED_TRACE(value);
    Shop shop;
    ReturningPlayer(shop.prefs, 10);
    shop.prefs.SetFloat("PlayerX", 2.0f);
    shop.prefs.SetFloat("PlayerY", 0.0f);
    shop.prefs.SetFloat("PlayerZ", value);
    shop.Start(0.1);
    ExpectAt(shop.PlayerPosition(), kSpawn, "the spawn");
    EXPECT_EQ(shop.prefs.GetInt("Cash"), 10) << "the rest of the save is kept";
  }
}

TEST(PlayerRunsTest, TheProfilesStartingCashWinsOverTheFirstPlayResetInEitherOrder) {
  for (bool interfaceFirst : {false, true}) {
    SCOPED_TRACE(interfaceFirst ? "interface created first" : "upgrades created first");
    engine::MemoryPreferenceStore prefs;
    engine::World world(engine::WorldConfig{1});
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    auto* registry = world.CreateObject("Registry")->AddComponent<InstanceManager>();
    CurrencyProfiler start;
    start.CurrencyHandler = {
        {Helper::CurrencyTypes::Cash, 500}, {Helper::CurrencyTypes::Diamonds, 3}, {Helper::CurrencyTypes::Coins, 0}};
    registry->currencyProfiler.Use(start);
    if (interfaceFirst) world.CreateObject("UI")->AddComponent<UIManager>();
    world.CreateObject("Upgrades")->AddComponent<PlayerUpgradeManager>();
    if (!interfaceFirst) world.CreateObject("UI")->AddComponent<UIManager>();
    world.Step(1.0 / 60.0);
    EXPECT_EQ(prefs.GetInt("Cash"), 500);
    EXPECT_EQ(prefs.GetInt("Diamond"), 3);
    EXPECT_EQ(prefs.GetInt("FirstRun"), 1);
    EXPECT_EQ(prefs.GetInt("FirstPlay"), 1);
  }
}

}  // namespace
}  // namespace progression_test
