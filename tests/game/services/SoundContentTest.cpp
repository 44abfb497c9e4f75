// The shipped sound content: every name the game asks for is in content/sounds.json with
// its group, renders a clip that is heard (and not clipped to a buzz), and plays through the
// sound manager with the shipped SoundSettings asset, at the asset's levels.
#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"
#include "tests/game/services/SoundFixture.h"

namespace sound_test {
namespace {

// The macro has to expand to a string literal, because the file name is joined to it by literal
// concatenation at compile time.
constexpr const char* kSoundsFile = SHOPSTACK_CONTENT_DIR "/sounds.json";

// Which of the manager's two request calls a name is tried with; PlayOnce skips a sound that is
// still playing, while Play may restart it.
enum class Asked { Play, PlayOnce };

// Every name the game requests, how, and what it is.
struct GameSound {
  // Looked up exactly as written, so a change of case or a stray space makes the lookup fail.
  const char* name;
  Asked asked;
  SoundType type;
  // Must match the table's flag, and also picks the length limit below: a looping clip may last up
  // to 10 s, any other up to 2 s.
  bool loop;
};
// "UnlockItem" and "Unlock Item" are two rows on purpose: names are matched exactly, so the table
// needs an entry for each spelling.
const GameSound kGameSounds[] = {
    {"BG", Asked::Play, SoundType::Music, true},
    {"ButtonClick", Asked::Play, SoundType::UI, false},
    {"CashCollect", Asked::PlayOnce, SoundType::SFX, false},
    {"CashInvest", Asked::PlayOnce, SoundType::SFX, false},
    {"UnlockItem", Asked::Play, SoundType::SFX, false},
    {"Unlock Item", Asked::Play, SoundType::SFX, false},
    {"ribbon", Asked::Play, SoundType::SFX, false},
    {"Pick", Asked::Play, SoundType::SFX, false},
    {"Trash", Asked::PlayOnce, SoundType::SFX, false},
    {"CashierSound", Asked::Play, SoundType::SFX, false},
    {"TruckStart", Asked::PlayOnce, SoundType::SFX, false},
    {"TruckDriving", Asked::Play, SoundType::SFX, true},
};

class SoundContentTest : public ::testing::Test {
 protected:
  // The library is constructed over a registry that is still empty; the game's components are
  // registered in the body, before a test body loads anything that names them.
  SoundContentTest() : library_(SHOPSTACK_CONTENT_DIR, registry_) { game::RegisterGameComponents(registry_); }

  // Uses EXPECT because GoogleTest's fatal assertions work only in functions returning void. On
  // failure the empty reference is still returned, so a caller that dereferences it has to check
  // it first.
  engine::AssetRef<SoundSettings> Shipped() {
    std::string error;
    engine::AssetRef<SoundSettings> ref = library_.Asset<SoundSettings>("SoundSettings", error);
    EXPECT_TRUE(ref) << error;
    return ref;
  }

  // Declared before the library, which takes it in its constructor: members are built in this
  // order and destroyed in reverse, so the registry outlives the library.
  engine::ComponentRegistry registry_;
  engine::ContentLibrary library_;
};

TEST_F(SoundContentTest, TheShippedSettingsAreValidAndLeaveTheSoundsToTheTable) {
  engine::AssetRef<SoundSettings> ref = Shipped();
  ASSERT_TRUE(ref);
  std::string faults;
  EXPECT_TRUE(ref->Validate(faults)) << faults;
  // An asset with sounds of its own would be played instead of the table, leaving two places to
  // author a sound.
  EXPECT_TRUE(ref->Sounds.empty()) << "every sound is authored once, in sounds.json";
  EXPECT_FALSE(ref->isMute());

  // Starts before the world is built, because the manager wakes inside the SoundWorld constructor
  // and would report bad clips or levels there.
  engine::LogCapture log;
  SoundWorld w({.tableFile = kSoundsFile, .asset = ref});
  // Calling front() on the empty list is no problem here: GoogleTest evaluates the streamed
  // message only when the check fails.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  ASSERT_EQ(static_cast<size_t>(w.manager->Settings->Count()), w.audio->soundCount());
  // A sound whose clip can't be resolved stays in the list with an empty source, so the equal
  // counts above would not reveal it.
  for (const Sound& s : *w.manager->Settings.get()) EXPECT_TRUE(s.source) << s.name;
  EXPECT_EQ(ref->Sounds.size(), 0u) << "the shared asset stays as authored";
}

TEST_F(SoundContentTest, AManagerInASceneTakesItsSettingsByAssetName) {
  // The fixture makes no manager here: a second one builds no sources, so the scene's manager has
  // to be the first to wake.
  SoundWorld w({.tableFile = kSoundsFile, .makeManager = false});
  engine::LoadedScene scene;
  std::string error;
  ASSERT_TRUE(library_.LoadSceneFromText(
      R"({"name": "Sounds", "objects": [
            {"name": "Managers", "children": [
              {"name": "SoundManager", "components": [{"type": "SoundManager", "Settings": "SoundSettings"}]}]}]})",
      "fixtures/Sounds.json", scene, error))
      << error;
  // Placed between loading and adopting, so it catches what the manager logs as it wakes in the
  // world.
  engine::LogCapture log;
  w.world.Adopt(std::move(scene.tree));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  SoundManager* manager = SingletonLocal<SoundManager>::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->gameObject()->Path(), "Managers/SoundManager");
  EXPECT_EQ(manager->Settings.source.name, "SoundSettings");
  EXPECT_EQ(manager->transform()->childCount(), static_cast<int>(w.audio->soundCount()));
  EXPECT_NE(w.world.Find("Managers/SoundManager/CashierSound"), nullptr);

  w.Frames(2);
  // The expected level is computed from the asset's own value, so retuning the music volume
  // doesn't break the test.
  EXPECT_NEAR(w.Decibels("music"), engine::Audio::VolumeToDecibels(manager->Settings->musicVolume), 1e-3f);
  manager->Play("CashierSound");
  EXPECT_TRUE(w.Playing("CashierSound"));
}

TEST_F(SoundContentTest, EveryNameTheGameAsksForRendersAHeardClipAndPlaysThroughItsGroup) {
  // One world serves all the rows. Their names differ, so no PlayOnce is held back by an earlier
  // row's play of the same sound.
  SoundWorld w({.tableFile = kSoundsFile, .asset = Shipped()});
  w.Frames(2);  // the asset's levels are in
  const SoundSettings& levels = *w.manager->Settings.get();
  for (const GameSound& g : kGameSounds) {
    SCOPED_TRACE(g.name);
    const Sound* sound = w.manager->Settings->Find(g.name);
    // Fatal, since the pointer is used below; a missing name therefore ends the test and the rows
    // after it go unchecked.
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->type, g.type);
    EXPECT_EQ(sound->loop, g.loop);

    // Its clips: long enough to be heard, effects short, loud enough, hardly ever at full
    // scale (a clamped clip buzzes).
    std::vector<std::string> clips = sound->audioClips;
    // A sound has either a list of clips to draw from or a single one. With a list every clip is
    // checked, not just the one drawn for this run.
    if (clips.empty()) clips.push_back(sound->audioClip);
    for (const std::string& label : clips) {
      SCOPED_TRACE(label);
      const auto& table = w.audio->table();
      auto it = std::find_if(table.clips.begin(), table.clips.end(),
                             [&](const engine::AudioClip& c) { return c.label == label; });
      ASSERT_NE(it, table.clips.end());
      const std::vector<float>& samples = it->samples;
      // Also keeps the divisions by samples.size() below from dividing by zero.
      ASSERT_FALSE(samples.empty());
      double energy = 0, peak = 0;
      size_t full = 0;
      for (float v : samples) {
        // A NaN would slip past the peak check, because std::max keeps the old peak when the
        // comparison with NaN is false.
        ASSERT_TRUE(std::isfinite(v));
        energy += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        if (std::fabs(v) >= 0.999f) ++full;
      }
      EXPECT_GT(it->seconds(), 0.02);
      EXPECT_LT(it->seconds(), g.loop ? 10.0 : 2.0);
      EXPECT_GT(peak, 0.2);
      // The root mean square catches a short blip followed by silence, which the peak alone would
      // accept: a sine of amplitude 0.2 filling one eighth of the clip gives sqrt(0.02 / 8) = 0.05
      // and fails.
      EXPECT_GT(std::sqrt(energy / samples.size()), 0.05);
      // Under one sample in a hundred may reach full scale: of 8000 samples, at most 79.
      EXPECT_LT(static_cast<double>(full) / samples.size(), 0.01);
    }

    // Asked for the way the game asks, it plays through its group at the asset's levels.
    if (g.asked == Asked::Play)
      w.manager->Play(g.name);
    else
      w.manager->PlayOnce(g.name);
    const engine::PlayRecord* played = w.silent().Last(g.name);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->group, g.type);
    const float group = g.type == SoundType::Music ? levels.musicVolume
                        : g.type == SoundType::UI  ? levels.uiVolume
                                                   : levels.sfxVolume;
    // Gains that multiply add up in decibels. The sound's own volume is a plain amplitude, so 0.5
    // gives -6.02 dB, while the mixer levels go through their own conversion, which is not 20 *
    // log10.
    const float expectedDb = 20.0f * std::log10(sound->volume()) +
                             engine::Audio::VolumeToDecibels(levels.masterVolume) +
                             engine::Audio::VolumeToDecibels(group);
    EXPECT_NEAR(played->gainDb, expectedDb, 1e-3f);
    // The comparison above would also hold for levels authored far too low; this floor of -30 dB,
    // about 0.03 in amplitude, catches those.
    EXPECT_GT(played->gainDb, -30.0f) << "heard, not whispered";
  }
}

}  // namespace
}  // namespace sound_test
