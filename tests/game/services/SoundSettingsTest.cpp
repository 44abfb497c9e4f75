// SoundSettings as a list (the usual operations, out-of-range indexes refused with a line),
// its checks, and the manager's table work: registering a sound or an existing source,
// unregistering by name, and sources outside the table.
#include <array>
#include <functional>

#include "engine/core/Log.h"
#include "tests/game/services/SoundFixture.h"

namespace sound_test {
namespace {

// A sound with only name and clip set; every other field keeps its default. Two calls that differ
// only in the clip give sounds that share a name but that IndexOf tells apart.
Sound Named(const char* name, const char* clip = "Pick#0") {
  Sound s;
  s.name = name;
  s.audioClip = clip;
  return s;
}

// Reduces the list to its names in order, so one comparison checks both content and sequence.
// Clips are not covered: two entries called "A" look the same here.
std::vector<std::string> Names(const SoundSettings& s) {
  std::vector<std::string> names;
  for (const Sound& sound : s) names.push_back(sound.name);
  return names;
}

// One list is carried through the whole test, so each block starts from what the block before left
// behind. Changing an early step shifts the indexes expected further down.
TEST(SoundSettingsTest, ListOperationsKeepTheOrder) {
  SoundSettings s;
  EXPECT_TRUE(s.IsReadOnly()) << "what the list has always reported";
  s.Add(Named("A"));
  s.Add(Named("B"));
  s.Add(Named("C"));
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Get(1)->name, "B");

  EXPECT_TRUE(s.Insert(0, Named("Z")));
  EXPECT_TRUE(s.Insert(s.Count(), Named("End")));  // the end is a place too
  EXPECT_EQ(Names(s), (std::vector<std::string>{"Z", "A", "B", "C", "End"}));

  // The list is Z, A, B, C, End, so index 2 holds "B". Set replaces that entry rather than pushing
  // it along, which is why "B" is then not found.
  EXPECT_TRUE(s.Set(2, Named("A", "Other#0")));  // a second "A", different clip
  EXPECT_EQ(s.IndexOf(Named("A")), 1);
  EXPECT_EQ(s.IndexOf(Named("A", "Other#0")), 2);
  EXPECT_EQ(s.IndexOf(Named("B")), -1);
  EXPECT_TRUE(s.Contains(Named("C")));
  EXPECT_EQ(s.Find("A"), s.Get(1)) << "the first of a name";
  // Names are matched with their case.
  EXPECT_EQ(s.Find("a"), nullptr);

  // Remove takes out the match at index 1 and leaves the other "A" with clip "Other#0".
  // RemoveAt(0) then drops "Z", so Find("A") moves on to the entry that used to be second.
  EXPECT_TRUE(s.Remove(Named("A")));
  EXPECT_FALSE(s.Remove(Named("Missing")));
  EXPECT_TRUE(s.RemoveAt(0));
  EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "C", "End"}));
  EXPECT_EQ(s.Find("A")->audioClip, "Other#0");

  // Three sounds from index 2 fill slots 2 to 4, an exact fit. Slots before the start index are
  // left as they were.
  std::array<Sound, 5> array;
  EXPECT_TRUE(s.CopyTo(array, 2));
  EXPECT_EQ(array[1].name, "");
  EXPECT_EQ(array[2].name, "A");
  EXPECT_EQ(array[4].name, "End");

  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.begin(), s.end());
}

// With two sounds the valid indexes are 0 and 1, and Insert also takes 2, so its case has to use
// 3. Each lambda turns its call into a bool, false meaning refused.
TEST(SoundSettingsTest, IndexesOutsideTheListAreRefusedWithALine) {
  struct Case {
    const char* label;
    std::function<bool(SoundSettings&)> call;
    const char* line;
  } cases[] = {
      {"Get -1", [](SoundSettings& s) { return s.Get(-1) != nullptr; },
       "SoundSettings.Get: index -1 is outside the 2 sounds"},
      {"Get Count", [](SoundSettings& s) { return s.Get(2) != nullptr; },
       "SoundSettings.Get: index 2 is outside the 2 sounds"},
      {"Set", [](SoundSettings& s) { return s.Set(5, Named("X")); },
       "SoundSettings.Set: index 5 is outside the 2 sounds"},
      {"Insert past the end", [](SoundSettings& s) { return s.Insert(3, Named("X")); },
       "SoundSettings.Insert: index 3 is outside the 2 sounds"},
      {"RemoveAt", [](SoundSettings& s) { return s.RemoveAt(2); },
       "SoundSettings.RemoveAt: index 2 is outside the 2 sounds"},
      {"CopyTo short",
       [](SoundSettings& s) {
         // Two sounds from index 2 would need four slots and there are three.
         std::array<Sound, 3> a;
         return s.CopyTo(a, 2);
       },
       "SoundSettings.CopyTo: 2 sounds do not fit from index 2 of an array of 3"},
      {"CopyTo negative",
       [](SoundSettings& s) {
         std::array<Sound, 3> a;
         return s.CopyTo(a, -1);
       },
       "SoundSettings.CopyTo: 2 sounds do not fit from index -1 of an array of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SoundSettings s;
    s.Add(Named("A"));
    s.Add(Named("B"));
    // Capture begins after the list is filled, so the single line counted below can only come from
    // the refused call.
    engine::LogCapture log;
    EXPECT_FALSE(c.call(s));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, c.line);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B"})) << "unchanged";
  }
}

// Each case damages one field of a valid two-sound list and expects the exact text. A fault in a
// sound is reported by its index, followed by its name when it has one.
TEST(SoundSettingsTest, ValidateNamesEveryFault) {
  struct Case {
    const char* label;
    std::function<void(SoundSettings&)> damage;
    const char* fault;  // empty: valid
  } cases[] = {
      {"as made", [](SoundSettings&) {}, ""},
      {"level above 1", [](SoundSettings& s) { s.sfxVolume = 1.5f; }, "sfxVolume is 1.500000 (a level is 0 to 1)"},
      {"level not a number", [](SoundSettings& s) { s.musicVolume = NAN; }, "musicVolume is nan (a level is 0 to 1)"},
      {"no name", [](SoundSettings& s) { s.Get(0)->name.clear(); }, "Sounds/0: no name"},
      {"volume", [](SoundSettings& s) { s.Get(1)->m_volume = -0.5f; },
       "Sounds/1 (\"B\"): m_volume is -0.500000 (0 to 1)"},
      {"pitch", [](SoundSettings& s) { s.Get(1)->m_pitch = 4; }, "Sounds/1 (\"B\"): m_pitch is 4.000000 (0.1 to 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SoundSettings s;
    s.Add(Named("A"));
    s.Add(Named("B"));
    c.damage(s);
    std::string error;
    // The result is true exactly when no fault is expected, and the error text must then stay
    // empty as well.
    EXPECT_EQ(s.Validate(error), std::string(c.fault).empty());
    EXPECT_EQ(error, c.fault);
  }
  // Out-of-range values still play at the nearest allowed one.
  Sound loud = Named("Loud");
  // The fields are set directly, past any setter, so the limits have to be applied when the values
  // are read: volume 3 reads as 1 and pitch 0 as 0.1.
  loud.m_volume = 3;
  loud.m_pitch = 0;
  EXPECT_EQ(loud.volume(), 1.0f);
  EXPECT_EQ(loud.pitch(), 0.1f);
  // NaN compares false against both limits, so a simple range check could let it through; it has
  // to come out as silence.
  loud.SetVolume(NAN);
  EXPECT_EQ(loud.volume(), 0.0f);
}

TEST(SoundSettingsTest, RegisteringASoundBuildsItsSourceAsAtStartUp) {
  SoundWorld w;
  w.manager->Play("BG");
  Sound chime = Named("Chime", "Coins#3");
  // This makes Register itself start the sound, so the play count of 1 below is reached without a
  // call to Play.
  chime.playOnAwake = true;
  chime.m_volume = 0.25f;
  w.manager->Register(chime);

  const Sound* added = w.manager->Settings->Find("Chime");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(w.manager->Settings->Get(w.manager->Settings->Count() - 1), added) << "appended";
  ASSERT_TRUE(added->source);
  EXPECT_EQ(added->source.gameObject()->transform()->parent(), w.manager->transform());
  EXPECT_EQ(added->source.clip(), "Coins#3");
  EXPECT_FLOAT_EQ(added->source.volume(), 0.25f);
  EXPECT_EQ(w.silent().PlayCount("Chime"), 1u) << "it plays on awake";
  EXPECT_TRUE(w.Playing("BG")) << "the music goes on";

  // The sources built before keep their clip choice and levels.
  const std::string coins(w.manager->Settings->Find("Coins")->source.clip());
  w.manager->Register(Named("Later"));
  EXPECT_EQ(w.manager->Settings->Find("Coins")->source.clip(), coins);
  EXPECT_FLOAT_EQ(w.manager->Settings->Find("TruckDriving")->source.volume(), 0.5f);
  w.manager->PlayOnce("Later");
  EXPECT_EQ(w.silent().PlayCount("Later"), 1u);
}

TEST(SoundSettingsTest, RegisteringAnExistingSourceSharesItUnderTheNewNameAndGroup) {
  SoundWorld w;
  // Two frames are about 0.033 s, enough for one 0.02 s physics step, so the one-time start-up
  // levels are already in the mixer when "ui" is set.
  w.Frames(2);
  w.audio->SetFloat("ui", -40.0f);
  // This handle is taken before registering and still shows the new volume and group afterwards,
  // because it refers to the shared source and not to a copy of its state.
  SoundSource truck = w.manager->Settings->Find("TruckDriving")->source;
  w.manager->Register("Engine", truck, SoundType::UI);

  const Sound& wrapped = *w.manager->Settings->Find("Engine");
  EXPECT_EQ(wrapped.source, truck);
  EXPECT_EQ(wrapped.audioClip, "TruckDriving#0");
  EXPECT_TRUE(wrapped.loop);
  EXPECT_EQ(wrapped.type, SoundType::UI);
  // Registering resets the source from its earlier 0.5, and as the source is shared,
  // "TruckDriving" is changed too.
  EXPECT_FLOAT_EQ(truck.volume(), 1.0f);
  EXPECT_EQ(truck.outputAudioMixerGroup(), SoundType::UI);
  w.manager->Play("Engine");
  EXPECT_TRUE(w.manager->Settings->Find("TruckDriving")->source.isPlaying()) << "one source behind both names";
  // Volume 1 and the master add 0 dB, leaving the -40 of "ui". A source still at 0.5 would be
  // about 6 dB lower, near -46.
  EXPECT_NEAR(w.silent().records().back().gainDb, -40.0f, 1e-3f);

  engine::LogCapture log;
  // An empty source is refused with a line, and no entry is added to the table.
  w.manager->Register("Stray", SoundSource{}, SoundType::SFX);
  EXPECT_TRUE(log.Contains("SoundManager.Register: the source for \"Stray\" is not one this sound manager built"));
  EXPECT_EQ(w.manager->Settings->Find("Stray"), nullptr);
}

TEST(SoundSettingsTest, UnregisterRemovesTheFirstEntryOfTheName) {
  SoundWorld w;
  // The clips differ so that the entry left after Unregister shows which of the two was removed.
  w.manager->Register(Named("Twice", "Pick#0"));
  w.manager->Register(Named("Twice", "ButtonClick#0"));
  const int count = w.manager->Settings->Count();
  w.manager->Unregister("Twice");
  ASSERT_EQ(w.manager->Settings->Count(), count - 1);
  EXPECT_EQ(w.manager->Settings->Find("Twice")->audioClip, "ButtonClick#0");
  // An unknown name leaves the table as it was.
  w.manager->Unregister("Nothing");
  EXPECT_EQ(w.manager->Settings->Count(), count - 1);

  w.manager->Unregister("Pick");
  engine::LogCapture log;
  w.manager->Play("Pick");
  EXPECT_TRUE(log.Contains("Sound: Pick not found!"));
  EXPECT_EQ(w.silent().PlayCount("Pick"), 0u);
}

TEST(SoundSettingsTest, SourcesOutsideTheTableLiveOnTheirOwnObjects) {
  SoundWorld w;
  engine::GameObject* crate = w.world.CreateObject("Crate");
  // The second argument is a clip, not a sound name; the child object and its play record are both
  // named after that clip.
  SoundExtensions::PlayOnShot(*crate, "Pick#0", SoundType::UI);
  ASSERT_EQ(crate->transform()->childCount(), 1);
  engine::GameObject* shot = crate->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(shot->name(), "Pick#0");
  ASSERT_EQ(w.silent().PlayCount("Pick#0"), 1u);
  EXPECT_EQ(w.silent().Last("Pick#0")->group, SoundType::UI);
  // Counted while the one-shot still exists, so an equal count after the next source is added
  // means its place was reused.
  const size_t sources = w.manager->sourceCount();

  // Seven frames are about 0.117 s; six would land right on the clip's 0.1 s.
  w.Frames(7);  // past the 0.1 s clip
  EXPECT_EQ(crate->transform()->childCount(), 0) << "gone once the clip had its length";
  // Its place is taken by the next source, so one-shots do not pile up.
  SoundSource held = SoundExtensions::AddAudioSource(*crate, *w.manager->Settings->Find("CashCollect"));
  EXPECT_EQ(w.manager->sourceCount(), sources);
  EXPECT_EQ(held.gameObject()->name(), "CashCollect");
  EXPECT_EQ(held.clip(), "CashCollect#0");
  EXPECT_EQ(held.outputAudioMixerGroup(), SoundType::SFX);
  // AddAudioSource sets up clip and group but leaves starting to the caller.
  EXPECT_FALSE(held.isPlaying());

  engine::LogCapture log;
  EXPECT_FALSE(SoundExtensions::PlayClip(*crate, "Nope#0"));
  EXPECT_TRUE(log.Contains("SoundManager: no clip \"Nope#0\" in the sound table for \"Nope#0\""));
}

}  // namespace
}  // namespace sound_test
