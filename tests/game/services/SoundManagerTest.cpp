// SoundManager: requests gated by the stored Sound and Music settings, the background
// music never restarted while it plays, PlayOnce leaving a playing sound alone, Stop
// ungated, the missing-name warning, the clip drawn once at start-up, sounds that play on
// awake, and the sources the manager builds and takes away with it.
#include <set>

#include "engine/core/Log.h"
#include "tests/game/services/SoundFixture.h"

namespace sound_test {
namespace {

using engine::VoiceEnd;

enum class Op { Play, PlayOnce };

// Lets a test run the same steps through either call, with the operation as plain data in its case
// table.
void Request(SoundManager& m, Op op, const char* name) {
  if (op == Op::Play)
    m.Play(name);
  else
    m.PlayOnce(name);
}

TEST(SoundManagerTest, RequestsAreGatedBySoundExceptBackgroundMusicWhichMusicGates) {
  struct Case {
    // An empty optional leaves the key unwritten in the store, which is a different case from
    // storing 0.
    std::optional<int> sound, music;
    const char* name;
    SoundType group;
    bool plays;
  } cases[] = {
      // Sound off, Music on: effects and UI sounds are muted, the music plays.
      {0, 1, "Pick", SoundType::SFX, false},
      {0, 1, "ButtonClick", SoundType::UI, false},
      {0, 1, "BG", SoundType::Music, true},
      // Sound on, Music off: the other way round.
      {1, 0, "Pick", SoundType::SFX, true},
      {1, 0, "ButtonClick", SoundType::UI, true},
      {1, 0, "BG", SoundType::Music, false},
      // Only exactly 1 is on; a key never written reads 0.
      {2, 2, "Pick", SoundType::SFX, false},
      {2, 2, "BG", SoundType::Music, false},
      {std::nullopt, std::nullopt, "Pick", SoundType::SFX, false},
      {std::nullopt, std::nullopt, "BG", SoundType::Music, false},
      {1, 1, "TruckDriving", SoundType::SFX, true},
  };
  // Eleven cases through both calls make 22 worlds. Each is new, so no stored setting, playing
  // voice or record carries over to the next.
  for (const Case& c : cases)
    for (Op op : {Op::Play, Op::PlayOnce}) {
      SCOPED_TRACE(std::string(c.name) + (op == Op::Play ? " Play" : " PlayOnce") + ", Sound " +
                   (c.sound ? std::to_string(*c.sound) : "unset") + ", Music " +
                   (c.music ? std::to_string(*c.music) : "unset"));
      SoundWorld w({.sound = c.sound, .music = c.music});
      Request(*w.manager, op, c.name);
      EXPECT_EQ(w.Playing(c.name), c.plays);
      // Fatal, because Last() is dereferenced below and needs a record to exist.
      ASSERT_EQ(w.silent().PlayCount(c.name), c.plays ? 1u : 0u);
      if (c.plays) {
        EXPECT_EQ(w.silent().Last(c.name)->group, c.group);
      }
      // Counts the records of all sounds, so a request that started some other sound as well would
      // fail here.
      EXPECT_EQ(w.silent().records().size(), c.plays ? 1u : 0u) << "nothing else sounds";
    }
}

TEST(SoundManagerTest, SettingsAreReadAtEveryRequest) {
  SoundWorld w({.sound = 0});
  // This request is dropped, not queued: the count below stays at one after Sound is switched on
  // and the second request plays.
  w.manager->Play("Pick");
  w.prefs.SetInt("Sound", 1);
  w.manager->Play("Pick");
  EXPECT_EQ(w.silent().PlayCount("Pick"), 1u);
  // Switching Sound off later leaves a playing effect alone.
  w.prefs.SetInt("Sound", 0);
  // One frame is about 0.017 s and the clip lasts 0.1 s, so the sound can't have ended by itself
  // before the check.
  w.Frames(1);
  EXPECT_TRUE(w.Playing("Pick"));
}

TEST(SoundManagerTest, PlayRestartsEverySoundButTheBackgroundMusic) {
  struct Case {
    const char* name;
    size_t plays;
    // How the first of the plays finished; Playing means it is still the one being heard.
    VoiceEnd firstEnd;
  } cases[] = {
      {"BG", 1, VoiceEnd::Playing},              // looping music: left alone
      {"Pick", 2, VoiceEnd::Restarted},          // an effect: from the start again
      {"TruckDriving", 2, VoiceEnd::Restarted},  // a looping effect restarts as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundWorld w;
    w.manager->Play(c.name);
    w.Frames(3);  // 0.05 s: shorter than every clip
    w.manager->Play(c.name);
    // The number of records tells a restart from a sound left alone, which IsPlaying can't do: it
    // is true in both cases.
    const auto plays = w.silent().PlaysOf(c.name);
    ASSERT_EQ(plays.size(), c.plays);
    EXPECT_EQ(plays.front()->end, c.firstEnd);
    EXPECT_TRUE(w.Playing(c.name));
  }
}

// Six frames are 0.1 s and the clip lasts 15 frames. A play begun at frame 0 is still heard at the
// requests of frames 6 and 12, and the one at frame 18 starts it again. Twelve requests thus give
// PlayOnce plays at frames 0, 18, 36 and 54.
TEST(SoundManagerTest, PlayOnceEveryTenthOfASecondPlaysAgainOnlyAfterTheSoundEnds) {
  // "CashCollect" lasts 0.25 s; requests come at 0, 0.1, ... 1.1 s.
  struct Case {
    Op op;
    size_t plays;
    // Whether each play is cut off by the next one or heard to its end.
    bool restarts;
  } cases[] = {
      {Op::PlayOnce, 4, false},  // at 0, 0.3, 0.6 and 0.9 s, each heard to its end
      {Op::Play, 12, true},      // every request, cutting the one before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op == Op::Play ? "Play" : "PlayOnce");
    SoundWorld w;
    for (int i = 0; i < 12; ++i) {
      Request(*w.manager, c.op, "CashCollect");
      w.Frames(6);
    }
    const auto plays = w.silent().PlaysOf("CashCollect");
    ASSERT_EQ(plays.size(), c.plays);
    // Leaves out the last play, which nothing follows: with Play it starts at frame 66 and is
    // still sounding when the loop stops at frame 72.
    for (size_t i = 0; i + 1 < plays.size(); ++i)
      EXPECT_EQ(plays[i]->end, c.restarts ? VoiceEnd::Restarted : VoiceEnd::Ended) << "play " << i;
    // The start frames hold for PlayOnce only, so the condition skips this loop for the restarting
    // case.
    for (size_t i = 0; i < plays.size() && !c.restarts; ++i) EXPECT_EQ(plays[i]->startFrame, 18 * i) << "play " << i;
  }
}

TEST(SoundManagerTest, StopIsNotGatedAndLeavesSilentSoundsAlone) {
  SoundWorld w;
  // Both sounds loop, so they can't run out by themselves and only Stop can end them.
  w.manager->Play("BG");
  w.manager->Play("TruckDriving");
  // Both settings go off before Stop is called; if Stop were gated like Play, the two loops would
  // go on sounding.
  w.prefs.SetInt("Sound", 0);
  w.prefs.SetInt("Music", 0);
  w.manager->Stop("BG");
  w.manager->Stop("TruckDriving");
  // Stopping a sound that is known but silent must leave no record behind.
  w.manager->Stop("Pick");  // never played
  EXPECT_FALSE(w.Playing("BG"));
  EXPECT_FALSE(w.Playing("TruckDriving"));
  EXPECT_EQ(w.silent().Last("BG")->end, VoiceEnd::Stopped);
  EXPECT_EQ(w.silent().Last("TruckDriving")->end, VoiceEnd::Stopped);
  EXPECT_EQ(w.silent().PlayCount("Pick"), 0u);
}

TEST(SoundManagerTest, AMissingNameWritesTheWarningAndDoesNothing) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; wrapping the calls
    // also settles which overload of Play is meant.
    void (*request)(SoundManager&, const char*);
  } cases[] = {
      {"Play", [](SoundManager& m, const char* n) { m.Play(n); }},
      {"PlayOnce", [](SoundManager& m, const char* n) { m.PlayOnce(n); }},
      {"Stop", [](SoundManager& m, const char* n) { m.Stop(n); }},
      {"Play at a position",
       [](SoundManager& m, const char* n) {
         // The extra argument selects the overload that takes a position, which looks names up in
         // the same way.
         m.Play(n, {1, 0, 1});
       }},
  };
  // Names are compared exactly: case and spaces count.
  for (const char* name : {"Nope", "pick", "Pick ", "Unlock Item"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " \"" + name + "\"");
      SoundWorld w;
      // Begins after the world is built, so the single line expected below can only come from the
      // request.
      engine::LogCapture log;
      c.request(*w.manager, name);
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
      EXPECT_EQ(log.lines()[0].text, "Sound: " + std::string(name) + " not found!");
      EXPECT_TRUE(w.silent().records().empty());
    }
}

TEST(SoundManagerTest, ARandomClipIsDrawnOnceAtStartUpAndKeptForTheRun) {
  // Collects the choice of each run. The set is sorted, so its first and last elements are the
  // lowest and highest index drawn.
  std::set<int> chosen;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SoundWorld w({.seed = seed});
    for (int i = 0; i < 10; ++i) {
      w.manager->Play("Coins");
      // Four frames are 0.067 s. Without this wait each Play would cut off the one before, though
      // the clip choice would have to stay the same either way.
      w.Frames(4);  // past the 0.05 s clip, so each play is a fresh start
    }
    const auto plays = w.silent().PlaysOf("Coins");
    ASSERT_EQ(plays.size(), 10u);
    for (const engine::PlayRecord* p : plays) EXPECT_EQ(p->clipChoice, plays.front()->clipChoice);
    // Clips of a sound are labelled with its name, "#" and an index from 0, so a choice of 2 must
    // show as "Coins#2" on the source.
    EXPECT_EQ(w.manager->Settings->Find("Coins")->source.clip(), "Coins#" + std::to_string(plays.front()->clipChoice));
    chosen.insert(plays.front()->clipChoice);
  }
  // Four clips and sixteen fixed seeds: a draw that ignored the seed would leave a single element
  // here. The bounds below keep the index within 0 to 3.
  EXPECT_GT(chosen.size(), 1u) << "the draw depends on the run's seed";
  EXPECT_GE(*chosen.begin(), 0);
  EXPECT_LT(*chosen.rbegin(), 4);
}

TEST(SoundManagerTest, SoundsThatPlayOnAwakeStartWhateverTheSettings) {
  const char* table = R"({"sampleRate": 8000, "sounds": [
    {"name": "BG", "type": "Music", "loop": true, "playOnAwake": true, "clip": )" SOUND_TONE(220, 0.5) R"(},
    {"name": "Chime", "type": "SFX", "playOnAwake": true, "clip": )" SOUND_TONE(990, 0.2) R"(},
    {"name": "Pick", "type": "SFX", "clip": )" SOUND_TONE(440, 0.1) R"(}]})";
  // Both off, then only one on. In each case at least one of the two sounds would be held back if
  // start-up went through the gated requests.
  for (auto [sound, music] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
    SCOPED_TRACE("Sound " + std::to_string(sound) + ", Music " + std::to_string(music));
    // The manager is made by hand further down, so that what the table load started can be cleared
    // from the records first.
    SoundWorld w({.table = table, .sound = sound, .music = music, .makeManager = false});
    w.silent().ClearRecords();  // what loading the table itself started
    w.MakeManager("Audio", std::nullopt);
    EXPECT_EQ(w.silent().PlayCount("BG"), 1u);
    EXPECT_EQ(w.silent().PlayCount("Chime"), 1u);
    // The control: a sound without the flag has to stay silent, so waking the manager does not
    // simply start everything.
    EXPECT_EQ(w.silent().PlayCount("Pick"), 0u);
  }
}

TEST(SoundManagerTest, StartUpBuildsOneNamedSourceObjectPerSoundUnderTheManager) {
  SoundWorld w;
  const engine::Transform* root = w.manager->transform();
  // In the order of the fixture's table. The loop below uses one index for the settings list and
  // for the manager's children, so a sound added to the table must be added here at the same
  // place.
  const std::vector<std::string> names = {"BG", "Pick", "ButtonClick", "CashCollect", "TruckDriving", "Coins"};
  // Fatal, as the loop would otherwise ask for children that don't exist.
  ASSERT_EQ(root->childCount(), static_cast<int>(names.size()));
  ASSERT_EQ(w.manager->Settings->Count(), static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const Sound& s = *w.manager->Settings->Get(static_cast<int>(i));
    EXPECT_EQ(s.name, names[i]);
    EXPECT_EQ(root->GetChild(static_cast<int>(i))->gameObject()->name(), names[i]);
    // Compares the objects themselves: equal names alone would not show that the sound plays
    // through this child.
    EXPECT_EQ(s.source.gameObject(), root->GetChild(static_cast<int>(i))->gameObject());
  }
  const Sound& truck = *w.manager->Settings->Find("TruckDriving");
  EXPECT_FLOAT_EQ(truck.source.volume(), 0.5f);
  EXPECT_TRUE(truck.source.loop());
  EXPECT_EQ(truck.source.outputAudioMixerGroup(), SoundType::SFX);
  EXPECT_EQ(w.manager->Settings->Find("BG")->source.outputAudioMixerGroup(), SoundType::Music);
  EXPECT_EQ(SingletonLocal<SoundManager>::Instance(), w.manager);
}

TEST(SoundManagerTest, AskingForTheManagerWhenThereIsNoneMakesOneThatPlaysTheTable) {
  SoundWorld w({.makeManager = false});
  // Instance() creates the manager on demand, so this first call is what builds the sources.
  SoundManager* made = SingletonLocal<SoundManager>::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "SoundManager");
  EXPECT_EQ(SingletonLocal<SoundManager>::Instance(), made) << "asking again gives the same one";
  made->Play("Pick");
  EXPECT_EQ(w.silent().PlayCount("Pick"), 1u);

  // A second manager in the scene leaves the world's sources to the first.
  engine::LogCapture log;
  // It wakes while the first manager is registered, so it reports that in the log and gets no
  // children.
  SoundManager* second = w.MakeManager("Other", std::nullopt);
  EXPECT_TRUE(log.Contains("plays the world's sounds; this one builds none"));
  EXPECT_EQ(second->transform()->childCount(), 0);
  // Shows that the first manager's sources still work after the second one woke.
  made->Play("BG");
  EXPECT_TRUE(w.Playing("BG"));
}

TEST(SoundManagerTest, APositionalPlayMovesTheSourceAndIsNotGated) {
  SoundWorld w({.sound = 0});
  // With Sound at 0 a plain Play of this name would be dropped; the overload with a position
  // doesn't read the setting.
  w.manager->Play("Pick", {3.0f, 0.0f, -4.0f});
  EXPECT_EQ(w.silent().PlayCount("Pick"), 1u);
  const glm::vec3 at = w.manager->Settings->Find("Pick")->source.gameObject()->transform()->position();
  // Exact comparison of floats is fine here, since 3, 0 and -4 have exact float values.
  EXPECT_EQ(at, glm::vec3(3.0f, 0.0f, -4.0f));
}

TEST(SoundManagerTest, DestroyingTheManagerStopsItsSounds) {
  SoundWorld w;
  w.manager->Play("BG");
  // Both loop, so a frame's wait alone would not silence them; only taking the manager down does.
  w.manager->Play("TruckDriving");
  w.world.Destroy(w.manager->gameObject());
  w.Frames(1);
  EXPECT_FALSE(w.Playing("BG"));
  EXPECT_FALSE(w.Playing("TruckDriving"));
  // Reads the stored pointer directly, because Instance() would make a new manager and never
  // return null here.
  EXPECT_EQ(SingletonLocal<SoundManager>::instance.get(), nullptr);
}

TEST(SoundManagerTest, SoundsWithBadClipsAreReportedAndTheRestIsBuilt) {
  // Builds a sound from just the fields that decide which clip is used; the others keep their
  // defaults.
  auto sound = [](const char* name, const char* clip, std::vector<std::string> clips, bool random) {
    Sound s;
    s.name = name;
    s.audioClip = clip;
    s.audioClips = std::move(clips);
    s.playRandomClip = random;
    return s;
  };
  struct Case {
    Sound sound;
    const char* line;   // the error line
    // Null also means that the sound gets no source at all, which is checked before it is asked to
    // play.
    const char* plays;  // the clip it plays, or null for none
  } cases[] = {
      {sound("Coins", "Coins#2", {}, true),
       "SoundManager: the sound \"Coins\": it picks a random clip but audioClips is empty; it plays \"Coins#2\"",
       "Coins#2"},
      {sound("Coins", "", {}, true),
       "SoundManager: the sound \"Coins\": it picks a random clip but audioClips is empty; it has no audioClip; it "
       "stays silent",
       nullptr},
      {sound("Pick", "Pick#1", {}, false),
       "SoundManager: the sound \"Pick\": audioClip \"Pick#1\" is not in the sound table; it stays silent", nullptr},
      {sound("Coins", "", {"Coins#0", "Gone#0"}, true),
       "SoundManager: the sound \"Coins\": audioClips names \"Gone#0\", which the sound table does not have",
       "Coins#0"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The faulty sound goes in first, so that "ButtonClick" after it shows that building carries
    // on past the error.
    SoundSettings settings;
    settings.Add(c.sound);
    settings.Add(sound("ButtonClick", "ButtonClick#0", {}, false));
    engine::LogCapture log;
    // These settings bring their own sounds, so the manager builds those two and uses the table
    // only to resolve clip labels such as "Coins#0".
    SoundWorld w({.settings = settings});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, c.line);
    const Sound& bad = *w.manager->Settings->Find(c.sound.name);
    // The conversion to bool tells whether a source was built: a sound with a usable clip has one
    // despite its error line, a silent one has none.
    EXPECT_EQ(static_cast<bool>(bad.source), c.plays != nullptr);
    w.manager->Play(c.sound.name.c_str());
    if (c.plays) {
      EXPECT_EQ(bad.source.clip(), c.plays);
      EXPECT_TRUE(bad.source.isPlaying());
    }
    w.manager->Play("ButtonClick");
    EXPECT_EQ(w.silent().PlayCount("ButtonClick"), 1u) << "the next sound was built";
    // Still only the start-up error: asking for a silent sound must not add the "not found"
    // warning, because its name is in the list.
    EXPECT_EQ(log.lines().size(), 1u) << "a sound without a source is found, and plays nothing";
  }
}

TEST(SoundManagerTest, SettingsOutOfRangeAreReportedOnceAndPlayAtTheNearestLevel) {
  SoundSettings settings = Levels(1.5f, 1, 1, 1);
  Sound loud;
  loud.name = "Loud";
  // Borrows a clip that the table has, so the volume is the only thing wrong with this sound.
  loud.audioClip = "Pick#0";
  loud.m_volume = 2.0f;
  settings.Add(loud);
  engine::LogCapture log;
  SoundWorld w({.settings = settings});
  // Two values are out of range, but both faults are joined into one line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "SoundManager on \"Audio\": SoundSettings: masterVolume is 1.500000 (a level is 0 to 1); Sounds/0 "
            "(\"Loud\"): m_volume is 2.000000 (0 to 1)");
  // The source gets the limited volume, 1 instead of 2.
  EXPECT_FLOAT_EQ(w.manager->Settings->Find("Loud")->source.volume(), 1.0f);
  // The mixer is read after two frames, once the manager has applied its levels.
  w.Frames(2);
  EXPECT_NEAR(w.Decibels("volume"), 20.0f, 1e-3f) << "1.5 maps to +40 dB; the mixer stops at +20";
}

}  // namespace
}  // namespace sound_test
