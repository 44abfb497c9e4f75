// The mixer: exposed decibel parameters, the 0..1 mapping, levels applied per group at the
// start of a play and to voices already playing; and the seeded clip choice.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/engine/audio/AudioFixture.h"

namespace engine::audio_test {
namespace {

// Checks how volume settings become the gain of a voice, and which clip a sound picks. Settings
// from 0 to 1 are mapped to decibels and stored as mixer parameters; a voice's level is the sum of
// the master, its group and its source's own volume. The silent backend's records and live voices
// show the result, both at the start of a play and after a later change. The clip tests depend on
// the order of draws from the world's seeded random generator, so an extra draw anywhere in that
// path makes them fail.
TEST(AudioMixer, DecibelMappingAndGain) {
  struct Case {
    float value;
    float db;
    float gain;
  } cases[] = {
      {1.0f, 0.0f, 1.0f}, {0.75f, -20.0f, 0.1f}, {0.5f, -40.0f, 0.01f}, {0.25f, -60.0f, 0.001f}, {0.0f, -80.0f, 0.0f}};
  // The setting maps linearly, (value - 1) * 80 dB, so 0.75 gives -20 dB, and gain is 10^(dB /
  // 20), here 0.1. The bottom row departs from that formula: -80 dB counts as silence, and its
  // tolerance of zero demands a gain of exactly 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(Audio::VolumeToDecibels(c.value), c.db);
    EXPECT_NEAR(Audio::DecibelsToGain(c.db), c.gain, c.gain * 1e-5f);
    EXPECT_NEAR(Audio::GainToDecibels(c.gain), c.db, 1e-4f);
  }
  EXPECT_EQ(Audio::DecibelsToGain(-200.0f), 0.0f);
  EXPECT_EQ(Audio::DecibelsToGain(NAN), 0.0f);
  EXPECT_EQ(Audio::GainToDecibels(0.0f), Audio::kSilentDb);

  SoundType group = SoundType::SFX;
  EXPECT_TRUE(Audio::FindGroup("Music", group));
  EXPECT_EQ(group, SoundType::Music);
  EXPECT_TRUE(Audio::FindGroup("UI", group));
  EXPECT_EQ(group, SoundType::UI);
  EXPECT_FALSE(Audio::FindGroup("music", group));
  EXPECT_EQ(static_cast<int>(SoundType::SFX), 0);
  EXPECT_EQ(static_cast<int>(SoundType::UI), 1);
  EXPECT_EQ(static_cast<int>(SoundType::Music), 2);
}

TEST_F(AudioTest, ParametersSetOnlyTheirOwnLevel) {
  for (const char* p : {"volume", "sfx", "ui", "music"}) {
    // Starts away from 0 so that a GetFloat that wrote nothing would be noticed.
    float db = 1.0f;
    ASSERT_TRUE(audio->GetFloat(p, db)) << p;
    EXPECT_EQ(db, 0.0f) << p << " starts at 0 dB";
  }
  // sfx at 0.5, the others left alone (the game's "-1 leaves it unchanged").
  ASSERT_TRUE(audio->SetFloat("sfx", Audio::VolumeToDecibels(0.5f)));
  float db = 0;
  audio->GetFloat("sfx", db);
  EXPECT_FLOAT_EQ(db, -40.0f);
  for (const char* p : {"volume", "ui", "music"}) {
    audio->GetFloat(p, db);
    EXPECT_EQ(db, 0.0f) << p;
  }
  // Clamped to the mixer's range; unknown names and NaN change nothing.
  audio->SetFloat("ui", -300.0f);
  audio->GetFloat("ui", db);
  EXPECT_EQ(db, -80.0f);
  audio->SetFloat("ui", 50.0f);
  audio->GetFloat("ui", db);
  EXPECT_EQ(db, 20.0f);
  // Parameter names are lower case and separate from the group names: "Music" is a group for
  // FindGroup but not a parameter.
  EXPECT_FALSE(audio->SetFloat("Music", -10.0f));
  EXPECT_FALSE(audio->SetFloat("master", -10.0f));
  EXPECT_FALSE(audio->GetFloat("sfxVolume", db));
  EXPECT_FALSE(audio->SetFloat("music", NAN));
  audio->GetFloat("music", db);
  EXPECT_EQ(db, 0.0f);
}

TEST_F(AudioTest, PlaysAreHeardThroughTheirGroupAndTheMaster) {
  struct Case {
    const char* label;
    float master, sfx, ui, music;  // 0..1 settings
    const char* sound;
    float gainDb;  // expected at the start of the play
  } cases[] = {
      {"music at half", 1, 1, 1, 0.5f, "Theme", -40},
      {"music at half leaves sfx", 1, 1, 1, 0.5f, "Blip", 0},
      {"sfx at half", 1, 0.5f, 1, 1, "Blip", -40},
      {"ui source volume 0.5", 1, 1, 1, 1, "Tick", 20 * std::log10(0.5f)},
      {"ui at 0.75 and source 0.5", 1, 1, 0.75f, 1, "Tick", -20 + 20 * std::log10(0.5f)},
      {"master stacks on the group", 0.75f, 0.75f, 1, 1, "Blip", -40},
      {"master at zero silences all", 0, 1, 1, 1, "Theme", -80},
      {"group at zero is silent", 1, 1, 1, 0, "Theme", -80},
  };
  // Decibels add where gains multiply: "Tick" has a source volume of 0.5, about -6.02 dB, and with
  // ui at 0.75 it starts at about -26.02 dB.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All four levels are set in each row, because the mixer is shared and would keep those of the
    // row before.
    audio->SetFloat("volume", Audio::VolumeToDecibels(c.master));
    audio->SetFloat("sfx", Audio::VolumeToDecibels(c.sfx));
    audio->SetFloat("ui", Audio::VolumeToDecibels(c.ui));
    audio->SetFloat("music", Audio::VolumeToDecibels(c.music));
    audio->Play(c.sound);
    const PlayRecord* r = silent().Last(c.sound);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->gainDb, c.gainDb, 1e-3f);
    EXPECT_NEAR(r->gain, Audio::DecibelsToGain(c.gainDb), 1e-6f);
    // The gain worked out now from the source must agree with the one recorded when the play
    // began.
    EXPECT_NEAR(audio->EffectiveGain(audio->Find(c.sound)), r->gain, 1e-6f);
    // "Theme" loops, so without this its voice would go on into the following rows.
    audio->StopAll();
  }
}

TEST_F(AudioTest, LevelChangesReachVoicesAlreadyPlaying) {
  audio->Play("Theme");
  audio->Play("Long");
  const int theme = audio->Find("Theme").index, longSfx = audio->Find("Long").index;
  audio->SetFloat("music", Audio::VolumeToDecibels(0.5f));
  EXPECT_NEAR(silent().voiceGainDb(theme), -40.0f, 1e-3f);
  EXPECT_NEAR(silent().voiceGain(theme), 0.01f, 1e-6f);
  EXPECT_NEAR(silent().voiceGainDb(longSfx), 0.0f, 1e-3f);  // another group
  // The master adds -20 dB to both voices: the theme goes from -40 to -60 dB, the effect from 0 to
  // -20 dB.
  audio->SetFloat("volume", Audio::VolumeToDecibels(0.75f));
  EXPECT_NEAR(silent().voiceGainDb(theme), -60.0f, 1e-3f);
  EXPECT_NEAR(silent().voiceGainDb(longSfx), -20.0f, 1e-3f);
  // A source's own volume, clamped to 0..1.
  audio->SetVolume(audio->Find("Long"), 0.1f);
  // A source volume of 0.1 is -20 dB, on top of the master's -20 dB.
  EXPECT_NEAR(silent().voiceGainDb(longSfx), -40.0f, 1e-3f);
  audio->SetVolume(audio->Find("Long"), 7.0f);
  EXPECT_EQ(audio->volume(audio->Find("Long")), 1.0f);
  audio->SetVolume(audio->Find("Long"), -1.0f);
  EXPECT_EQ(audio->volume(audio->Find("Long")), 0.0f);
  audio->SetPitch(audio->Find("Long"), 10.0f);
  EXPECT_EQ(audio->pitch(audio->Find("Long")), 3.0f);
  audio->SetPitch(audio->Find("Long"), 0.0f);
  EXPECT_FLOAT_EQ(audio->pitch(audio->Find("Long")), 0.1f);
}

// The clip a sound picks with world seed `seed`, as a list: once-picks over `builds`
// source builds, each-play picks over `plays` plays.
std::vector<int> OncePicks(uint64_t seed, int builds) {
  World world(WorldConfig{seed});
  auto* audio = world.AddModule(std::make_unique<Audio>(world));
  std::string error;
  EXPECT_TRUE(audio->LoadTableFromText(kSmallTable, "t", error)) << error;
  std::vector<int> out;
  for (int i = 0; i < builds; ++i) {
    // Loading the table already built the sources once, so the first pass reads that pick and only
    // later passes build again.
    if (i) audio->BuildSources();
    out.push_back(audio->clipChoice(audio->Find("Coins")));
  }
  return out;
}

std::vector<int> EachPlayPicks(uint64_t seed, int plays) {
  World world(WorldConfig{seed});
  auto* audio = world.AddModule(std::make_unique<Audio>(world));
  std::string error;
  EXPECT_TRUE(audio->LoadTableFromText(kSmallTable, "t", error)) << error;
  std::vector<int> out;
  for (int i = 0; i < plays; ++i) {
    audio->Play("Steps");
    // clipChoice is the position in the sound's own clip list, read from the newest record.
    out.push_back(audio->silentBackend()->Last("Steps")->clipChoice);
  }
  return out;
}

TEST(AudioClipChoice, SeededAndKeptOrDrawnPerPlay) {
  // The same seed picks the same clips; over seeds every clip gets picked.
  EXPECT_EQ(OncePicks(11, 20), OncePicks(11, 20));
  EXPECT_EQ(EachPlayPicks(11, 30), EachPlayPicks(11, 30));
  EXPECT_NE(EachPlayPicks(11, 30), EachPlayPicks(12, 30));
  std::set<int> seen;
  for (int c : OncePicks(3, 40)) seen.insert(c);
  // Equality with the full set shows both that all four clips of "Coins" turn up and that no pick
  // falls outside the list. The seed is fixed, so the outcome does not vary between runs.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  seen.clear();
  for (int c : EachPlayPicks(3, 40)) seen.insert(c);
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(AudioTest, PickedOnceTheSourceKeepsItsClipForEveryPlay) {
  SoundId coins = audio->Find("Coins");
  const int choice = audio->clipChoice(coins);
  for (int i = 0; i < 10; ++i) {
    audio->Play(coins);
    Frames(4);
  }
  const SoundDef* def = audio->sound(coins);
  for (const PlayRecord* r : silent().PlaysOf("Coins")) {
    EXPECT_EQ(r->clipChoice, choice);
    // clipIndex counts in the table's clips and clipChoice in the sound's own list; the definition
    // translates one into the other.
    EXPECT_EQ(r->clipIndex, def->clips[static_cast<size_t>(choice)]);
  }
  // Without the count, the loop above would also pass on an empty list of records.
  EXPECT_EQ(silent().PlayCount("Coins"), 10u);
}

TEST_F(AudioTest, SoundsWithOneClipDrawNoRandomNumbers) {
  // Building sources draws once per many-clip sound picked once (Coins) and nothing else.
  Random expected(7);
  expected.Range(0, 4);  // Coins, when SetUp built the sources
  // Comparing takes one number from each generator, so the two stay in step for the second
  // comparison. Had either play below drawn a number, the sequences would be shifted against each
  // other there.
  EXPECT_EQ(world.random().NextU32(), expected.NextU32());
  audio->Play("Blip");
  audio->Play("Theme");
  EXPECT_EQ(world.random().NextU32(), expected.NextU32());
}

}  // namespace
}  // namespace engine::audio_test
