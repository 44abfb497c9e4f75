// The sound manager's mixer work: the asset's levels applied one physics step after
// start-up and heard in what plays, SetVolume leaving -1 levels alone, the master mute, and
// the mixer group of each sound type.
#include <cmath>

#include "tests/game/services/SoundFixture.h"

namespace sound_test {
namespace {

constexpr float kDbTolerance = 1e-3f;

struct MixerLevels {
  float volume, sfx, ui, music;  // dB
};

void ExpectLevels(const SoundWorld& w, const MixerLevels& expected) {
  EXPECT_NEAR(w.Decibels("volume"), expected.volume, kDbTolerance);
  EXPECT_NEAR(w.Decibels("sfx"), expected.sfx, kDbTolerance);
  EXPECT_NEAR(w.Decibels("ui"), expected.ui, kDbTolerance);
  EXPECT_NEAR(w.Decibels("music"), expected.music, kDbTolerance);
}

TEST(SoundMixerTest, TheAssetLevelsReachTheMixerOnePhysicsStepAfterStartUp) {
  // master 0.875 -> -10 dB, sfx 0.75 -> -20, ui 0.5 -> -40, music 0.625 -> -30.
  SoundWorld w({.settings = Levels(0.875f, 0.75f, 0.5f, 0.625f)});
  w.manager->Play("BG");

  // 1/60 s holds no 0.02 s physics step yet: the mixer still plays at its own levels.
  w.Frames(1);
  ASSERT_EQ(w.world.time().fixedStepCount, 0u);
  ExpectLevels(w, {0, 0, 0, 0});
  w.manager->Play("Pick");
  EXPECT_NEAR(w.silent().Last("Pick")->gainDb, 0.0f, kDbTolerance);

  w.Frames(1);
  ASSERT_EQ(w.world.time().fixedStepCount, 1u);
  ExpectLevels(w, {-10, -20, -40, -30});

  // What starts now is heard at source volume x master x its group, as decibels add.
  struct Heard {
    const char* name;
    float gainDb;
  } heard[] = {
      {"Pick", -10 - 20},
      {"ButtonClick", -10 - 40},
      {"TruckDriving", -10 - 20 + 20 * std::log10(0.5f)},  // its source plays at 0.5
  };
  for (const Heard& h : heard) {
    SCOPED_TRACE(h.name);
    w.manager->Play(h.name);
    EXPECT_NEAR(w.silent().Last(h.name)->gainDb, h.gainDb, kDbTolerance);
    EXPECT_NEAR(w.silent().Last(h.name)->gain, std::pow(10.0f, h.gainDb / 20.0f), 1e-5f);
  }
  // The music that was already playing follows the change: master and music, -40 dB.
  const int bg = w.audio->Find("BG").index;
  EXPECT_NEAR(w.silent().voiceGainDb(bg), -40.0f, kDbTolerance);
  EXPECT_EQ(w.silent().PlayCount("BG"), 1u);

  // Applied once: later changes stay.
  w.manager->SetVolume(1, -1, -1, -1);
  w.Frames(30);
  ExpectLevels(w, {0, -20, -40, -30});
}

TEST(SoundMixerTest, SetVolumeChangesOnlyTheLevelsThatAreNotMinusOne) {
  struct Case {
    float master, sfx, ui, music;
    MixerLevels expected;
  } cases[] = {
      {-1, 0.5f, -1, -1, {-10, -40, -10, -10}},  // only "sfx"
      {1, -1, 0, -1, {0, -10, -80, -10}},
      {-1, -1, -1, 0.25f, {-10, -10, -10, -60}},
      {-1, -1, -1, -1, {-10, -10, -10, -10}},  // nothing
      {0.25f, 0.75f, 0.5f, 1, {-60, -20, -40, 0}},
      {-0.5f, 1.5f, -1, -1, {-80, 20, -10, -10}},  // past the ends: as far as the mixer goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "SetVolume(" << c.master << ", " << c.sfx << ", " << c.ui << ", " << c.music
                                      << ")");
    SoundWorld w;
    w.Frames(2);  // past the start-up levels
    for (const char* p : {"volume", "sfx", "ui", "music"}) w.audio->SetFloat(p, -10.0f);
    w.manager->SetVolume(c.master, c.sfx, c.ui, c.music);
    ExpectLevels(w, c.expected);
  }
}

TEST(SoundMixerTest, MuteSilencesTheMasterAndUnmutingRestoresTheAssetMasterLevel) {
  SoundWorld w({.settings = Levels(0.75f, 1, 1, 1)});
  w.Frames(2);
  EXPECT_NEAR(w.Decibels("volume"), -20.0f, kDbTolerance);

  w.manager->SetMute(true);
  EXPECT_TRUE(w.manager->Settings->isMute());
  EXPECT_NEAR(w.Decibels("volume"), -80.0f, kDbTolerance);
  w.manager->Play("Pick");
  EXPECT_EQ(w.silent().Last("Pick")->gain, 0.0f) << "played, and heard at nothing";
  EXPECT_EQ(w.silent().Last("Pick")->gainDb, -80.0f);

  // Unmuting goes back to the asset's master level, not to the last SetVolume.
  w.manager->SetVolume(0.5f, -1, -1, -1);
  w.manager->SetMute(false);
  EXPECT_FALSE(w.manager->Settings->isMute());
  EXPECT_NEAR(w.Decibels("volume"), -20.0f, kDbTolerance);
  w.manager->Play("Pick");
  EXPECT_NEAR(w.silent().Last("Pick")->gainDb, -20.0f, kDbTolerance);
}

TEST(SoundMixerTest, EachTypePlaysThroughItsGroup) {
  struct Case {
    SoundType type;
    const char* path;
    SoundType group;
  } cases[] = {
      {SoundType::SFX, "SFX", SoundType::SFX},
      {SoundType::UI, "UI", SoundType::UI},
      {SoundType::Music, "Music", SoundType::Music},
      {static_cast<SoundType>(7), "SFX", SoundType::SFX},  // any other value
  };
  // A sound of an unknown type is built on the SFX group and heard through "sfx".
  SoundSettings settings;
  Sound odd;
  odd.name = "Odd";
  odd.type = static_cast<SoundType>(7);
  odd.audioClip = "Pick#0";
  settings.Add(odd);
  SoundWorld w({.settings = settings});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const AudioMixerGroup group = w.manager->SourceOutputAudioMixerGroup(c.type);
    ASSERT_TRUE(group);
    EXPECT_STREQ(group.name, c.path);
    EXPECT_EQ(group.group, c.group);
  }
  w.Frames(2);
  w.audio->SetFloat("sfx", -30.0f);
  w.manager->Play("Odd");
  ASSERT_EQ(w.silent().PlayCount("Odd"), 1u);
  EXPECT_EQ(w.silent().Last("Odd")->group, SoundType::SFX);
  EXPECT_NEAR(w.silent().Last("Odd")->gainDb, -30.0f, kDbTolerance);
}

}  // namespace
}  // namespace sound_test
