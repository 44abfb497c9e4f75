// The settings switches of the shipped HUD (first-run seed, the stored keys, the sound manager
// and the haptics they reach), the delayed background music, and the splash scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "game/core/GlobalData.h"
#include "game/ui/SplashScreen.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using engine::HapticPreset;
using hud_test::HudWorld;
using hud_test::kFrame;

// Adds one for each recorded preset equal to Success, as a true comparison counts as 1. The total
// runs from the creation of the world, so tests compare it with an earlier reading.
size_t Successes(const HudWorld& w) {
  size_t n = 0;
  for (HapticPreset p : w.haptics->presets) n += p == HapticPreset::Success;
  return n;
}

// The wait after the press gives the panel time to open before a test presses the switches inside
// it.
void OpenSettings(HudWorld& w) {
  w.Press("HUD/Game/SettingsButton");
  w.StepSeconds(0.6);
}

TEST(Settings, AFreshStoreTurnsEverythingOnOnceAndALaterStartKeepsThePlayersChoice) {
  {
    // Each block has its own world and store, so the second start sees just what is written into
    // it by hand.
    HudWorld w;
    w.Load();
    EXPECT_EQ(w.prefs.GetInt("Setting"), 1);
    EXPECT_EQ(w.prefs.GetInt("Sound"), 1);
    EXPECT_EQ(w.prefs.GetInt("Music"), 1);
    EXPECT_EQ(w.prefs.GetInt("Vibration"), 1);
    EXPECT_EQ(w.prefs.GetInt("FirstPlay"), 1);
    // The stored values alone are not enough: the visible half of each pair has to agree with them
    // after the seed.
    EXPECT_TRUE(w.Active("HUD/SettingsPanel/SoundRow/SoundOn"));
    EXPECT_FALSE(w.Active("HUD/SettingsPanel/SoundRow/SoundOff"));
    EXPECT_TRUE(w.Active("HUD/SettingsPanel/VibrationRow/VibrationOn"));
    EXPECT_FALSE(w.Active("HUD/SettingsPanel/VibrationRow/VibrationOff"));
    EXPECT_EQ(Successes(w), 1u);  // applying Vibration on plays its feedback
  }
  {
    // The store as a first run and a player who switched everything off and earned cash left it.
    HudWorld w;
    // These two flags mark the seeding and the first play as done. With them set, the zeroes
    // written next must be read as the player's choice and not be replaced with ones.
    for (const char* key : {"Setting", "FirstPlay"}) w.prefs.SetInt(key, 1);
    for (const char* key : {"Sound", "Music", "Vibration"}) w.prefs.SetInt(key, 0);
    // A balance that the first-play reset would clear, so its survival shows that the reset was
    // skipped.
    w.prefs.SetInt("Cash", 640);
    w.Load();
    w.StepSeconds(6.0);  // past the delayed music
    EXPECT_EQ(w.prefs.GetInt("Setting"), 1);
    EXPECT_EQ(w.prefs.GetInt("FirstPlay"), 1);
    for (const char* key : {"Sound", "Music", "Vibration"}) EXPECT_EQ(w.prefs.GetInt(key), 0) << key;
    EXPECT_EQ(w.prefs.GetInt("Cash"), 640);
    EXPECT_FALSE(w.Active("HUD/SettingsPanel/SoundRow/SoundOn"));
    EXPECT_TRUE(w.Active("HUD/SettingsPanel/SoundRow/SoundOff"));
    EXPECT_FALSE(w.Active("HUD/SettingsPanel/MusicRow/MusicOn"));  // the switch shows the stored music
    EXPECT_TRUE(w.Active("HUD/SettingsPanel/MusicRow/MusicOff"));
    EXPECT_TRUE(w.Active("HUD/SettingsPanel/VibrationRow/VibrationOff"));
    // Applying a stored Vibration of 0 must be silent, in contrast to the first start, which gave
    // one feedback.
    EXPECT_EQ(Successes(w), 0u);
    EXPECT_EQ(w.PlaysOf("BG"), 0u);
  }
}

// The button named On is the half seen while the setting is on, so pressing it stores 0 and
// reveals Off. Each pair of rows presses the visible half and then the half that press revealed,
// which returns the setting to 1 for the rows after it.
TEST(Settings, EachSwitchButtonStoresItsKeyAndShowsTheOtherHalfOfThePair) {
  struct Case {
    const char* press;
    const char* key;
    int stored;
    // shown and hidden leave out the HUD/SettingsPanel/ prefix, which the checks add; press is a
    // full path.
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {
      {"HUD/SettingsPanel/SoundRow/SoundOn", "Sound", 0, "SoundRow/SoundOff", "SoundRow/SoundOn"},
      {"HUD/SettingsPanel/SoundRow/SoundOff", "Sound", 1, "SoundRow/SoundOn", "SoundRow/SoundOff"},
      {"HUD/SettingsPanel/MusicRow/MusicOn", "Music", 0, "MusicRow/MusicOff", "MusicRow/MusicOn"},
      {"HUD/SettingsPanel/MusicRow/MusicOff", "Music", 1, "MusicRow/MusicOn", "MusicRow/MusicOff"},
      {"HUD/SettingsPanel/VibrationRow/VibrationOn", "Vibration", 0, "VibrationRow/VibrationOff",
       "VibrationRow/VibrationOn"},
      {"HUD/SettingsPanel/VibrationRow/VibrationOff", "Vibration", 1, "VibrationRow/VibrationOn",
       "VibrationRow/VibrationOff"},
  };
  HudWorld w;
  w.Load();
  OpenSettings(w);
  for (const Case& c : cases) {
    w.Press(c.press);
    EXPECT_EQ(w.prefs.GetInt(c.key), c.stored) << c.press;
    EXPECT_TRUE(w.Active((std::string("HUD/SettingsPanel/") + c.shown).c_str())) << c.press;
    EXPECT_FALSE(w.Active((std::string("HUD/SettingsPanel/") + c.hidden).c_str())) << c.press;
  }
}

TEST(Settings, MusicStartsFiveSecondsInStopsAtOnceWhenSwitchedOffAndStartsOnceWhenSwitchedOn) {
  HudWorld w;
  w.Load();
  // Stops three frames short of five seconds and then steps six, so the music has to start inside
  // that narrow window: silence before it, one play after it.
  w.StepSeconds(5.0 - 3 * kFrame);
  EXPECT_FALSE(w.audio->IsPlaying("BG"));
  w.Step(6);
  EXPECT_TRUE(w.audio->IsPlaying("BG"));
  EXPECT_EQ(w.PlaysOf("BG"), 1u);

  OpenSettings(w);
  w.Press("HUD/SettingsPanel/MusicRow/MusicOn");  // switch off
  EXPECT_FALSE(w.audio->IsPlaying("BG"));
  w.Press("HUD/SettingsPanel/MusicRow/MusicOff");  // switch on
  EXPECT_TRUE(w.audio->IsPlaying("BG"));
  // The play count tells a restart from music that simply kept going, which IsPlaying cannot. One
  // delayed start and one switch-on make 2.
  EXPECT_EQ(w.PlaysOf("BG"), 2u);
  w.settings->ToggleMusic(true);  // already playing: not started again
  w.Step(1);
  EXPECT_EQ(w.PlaysOf("BG"), 2u);
  EXPECT_TRUE(w.audio->IsPlaying("BG"));
}

TEST(Settings, VibrationOnPlaysTheSuccessFeedbackAndClicksSoundOnlyWhileSoundIsOn) {
  HudWorld w;
  w.Load();
  OpenSettings(w);  // the settings button clicks too
  // Both counts are taken after the panel is open, because the start-up feedback and the opening
  // click are already in them. Later checks are differences from these two.
  const size_t clicks = w.PlaysOf("ButtonClick");
  EXPECT_GE(clicks, 1u);
  const size_t successes = Successes(w);

  w.Press("HUD/SettingsPanel/VibrationRow/VibrationOn");  // off: no feedback
  EXPECT_EQ(Successes(w), successes);
  w.Press("HUD/SettingsPanel/VibrationRow/VibrationOff");  // on: one feedback
  EXPECT_EQ(Successes(w), successes + 1);

  w.settings->PlayClickSound();
  // The exact total also shows that the two vibration presses made no click of their own: the one
  // added comes from PlayClickSound.
  EXPECT_EQ(w.PlaysOf("ButtonClick"), clicks + 1);
  w.Press("HUD/SettingsPanel/SoundRow/SoundOn");  // sound off
  w.settings->PlayClickSound();
  w.Press("HUD/SettingsPanel/CloseButton");  // the back button's click is gated as well
  EXPECT_EQ(w.PlaysOf("ButtonClick"), clicks + 1);
  // With sound on again the total grows by one, from OnClickSettingBack; ToggleSound adds no
  // click. The two attempts made while sound was off are not made up for later.
  w.settings->ToggleSound(true);
  w.settings->OnClickSettingBack();
  EXPECT_EQ(w.PlaysOf("ButtonClick"), clicks + 2);
}

// The splash scene at build index 0 and a stand-in game scene at index 1.
TEST(Splash, TheShippedSplashLoadsBuildIndexOneOnceTwoAndAHalfSecondsAfterItStarts) {
  testsupport::GameWorld game(3);
  // Keeps each build index the world asks for, in order, so the test can check both which scene
  // was requested and how many times.
  std::vector<int> requests;
  // The loader holds requests and game by reference, so both must live as long as it can be
  // called. Index 0 reads the real splash file, index 1 a tiny text scene, and any other index
  // fails with a message.
  game.world.SetSceneLoader(
      [&](engine::World&, const engine::SceneRequest& request, engine::LoadedScene& out, std::string& error) {
        requests.push_back(request.buildIndex);
        bool ok = false;
        if (request.buildIndex == 0)
          ok = game.content->LoadScene({std::string(SHOPSTACK_CONTENT_DIR) + "/scenes/Splash.json", -1}, out, error);
        else if (request.buildIndex == 1)
          ok = game.content->LoadSceneFromText(R"({"name": "Game", "objects": [{"name": "Shop1"}]})", "game.json", out,
                                               error);
        else
          error = "no scene at that index";
        out.buildIndex = request.buildIndex;
        return ok;
      });
  std::string error;
  ASSERT_TRUE(game.world.LoadSceneNow({"", 0}, error)) << error;
  // Drops the request for index 0 that the line above caused, leaving just what the splash itself
  // asks for.
  requests.clear();
  ASSERT_NE(game.world.Find("Splash")->GetComponent<SplashScreen>(), nullptr);

  // Two frames short of two and a half seconds nothing may have been requested; four more frames
  // cross the mark.
  game.StepSeconds(2.5 - 2 * kFrame);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(game.world.sceneBuildIndex(), 0);
  game.Step(4);
  ASSERT_EQ(requests, std::vector<int>{1});
  EXPECT_EQ(game.world.sceneBuildIndex(), 1);
  EXPECT_NE(game.world.Find("Shop1"), nullptr);
  // The new scene replaces the splash and is not added beside it.
  EXPECT_EQ(game.world.Find("Splash"), nullptr);
  // Five seconds is twice the splash delay, so a timer that repeated or outlived its scene would
  // show up as a second request.
  game.StepSeconds(5.0);
  EXPECT_EQ(requests, std::vector<int>{1});
}

TEST(Splash, ItsButtonsShowTheServicesStartUpObjects) {
  testsupport::GameWorld game(3);
  // Both service objects start inactive and are bound to the splash by name, so each button has
  // something to switch on.
  ASSERT_TRUE(game.LoadText(R"({"objects": [
    {"name": "Analytics", "active": false}, {"name": "Mediation", "active": false},
    {"name": "Splash", "components": [{"type": "SplashScreen", "analyticsConnection": "Analytics",
                                        "mediationmanager": "Mediation"}]}]})",
                            "splash.json"))
      << game.error;
  auto* splash = game.world.Find("Splash")->GetComponent<SplashScreen>();
  splash->ShowAnalyticsConnection();
  // FindAny also returns inactive objects, which the next check relies on: Mediation must still be
  // off after the analytics button.
  EXPECT_TRUE(game.world.FindAny("Analytics")->activeSelf());
  EXPECT_FALSE(game.world.FindAny("Mediation")->activeSelf());
  splash->ShowMediationManager();
  EXPECT_TRUE(game.world.FindAny("Mediation")->activeSelf());
}

}  // namespace
