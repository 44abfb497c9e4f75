// The game's sound table loads and every clip renders real sound of its length; the
// synthesizer's parts do what their names say (pitch, sweeps, envelopes, arrangement).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/SoundTable.h"
#include "engine/audio/Synth.h"

namespace engine {
namespace {

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

// The level of the sample-to-sample change against the level: about 1.4 for white noise,
// small for a slow signal.
float Roughness(const std::vector<float>& s) {
  std::vector<float> diff;
  for (size_t i = 1; i < s.size(); ++i) diff.push_back(s[i] - s[i - 1]);
  return Rms(diff) / Rms(s);
}

// Upward zero crossings in [from, to): about the number of periods of a tone.
int Crossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < std::min(to, s.size()); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

TEST(SoundTable, GameTableHasEveryNameWithItsGroupAndRendersRealSound) {
  SoundTable table;
  std::string error;
  ASSERT_TRUE(LoadSoundTable(SHOPSTACK_CONTENT_DIR "/sounds.json", table, error)) << error;

  // Every name the game asks for, and the group it plays through.
  const std::map<std::string, SoundType> expected = {
      {"BG", SoundType::Music},         {"Click", SoundType::UI},        {"ButtonClick", SoundType::UI},
      {"Coin", SoundType::SFX},         {"Pop", SoundType::SFX},         {"UnlockItem", SoundType::SFX},
      {"Unlock Item", SoundType::SFX},  {"CashCollect", SoundType::SFX}, {"CashInvest", SoundType::SFX},
      {"ribbon", SoundType::SFX},       {"Pick", SoundType::SFX},        {"Trash", SoundType::SFX},
      {"CashierSound", SoundType::SFX}, {"TruckStart", SoundType::SFX},  {"TruckDriving", SoundType::SFX},
      {"Whoosh", SoundType::SFX},       {"Footstep", SoundType::SFX},
  };
  for (const auto& [name, type] : expected) {
    const int i = table.Find(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(table.sounds[static_cast<size_t>(i)].type, type) << name;
  }
  EXPECT_TRUE(table.sounds[static_cast<size_t>(table.Find("BG"))].loop);
  EXPECT_TRUE(table.sounds[static_cast<size_t>(table.Find("TruckDriving"))].loop);
  EXPECT_FALSE(table.sounds[static_cast<size_t>(table.Find("Coin"))].loop);

  double total = 0;
  for (const SoundDef& def : table.sounds)
    for (int c : def.clips) {
      const AudioClip& clip = table.clips[static_cast<size_t>(c)];
      SCOPED_TRACE(clip.label);
      EXPECT_EQ(clip.sampleRate, table.sampleRate);
      EXPECT_GT(clip.seconds(), 0.01);
      EXPECT_LT(clip.seconds(), def.loop ? 10.0 : 2.0);  // effects stay short
      EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float v) { return std::isfinite(v); }));
      EXPECT_GT(Peak(clip.samples), 0.05f);
      EXPECT_GT(Rms(clip.samples), 0.005f);
      EXPECT_LE(Peak(clip.samples), 1.0f);
      // No clip starts or ends on a loud sample: that is heard as a click.
      EXPECT_LT(std::fabs(clip.samples.front()), 0.05f);
      EXPECT_LT(std::fabs(clip.samples.back()), 0.05f);
      total += clip.seconds();
    }
  EXPECT_LE(total, kMaxTableSeconds);
  // The looping music is a whole number of beats at 120 bpm: four seconds.
  const AudioClip& bg = table.clips[static_cast<size_t>(table.sounds[static_cast<size_t>(table.Find("BG"))].clips[0])];
  EXPECT_EQ(bg.samples.size(), 4u * static_cast<size_t>(table.sampleRate));
}

TEST(SoundTable, ClipLengthsFollowTheirRecipes) {
  struct Case {
    const char* label;
    const char* clip;
    size_t samples;  // at 8000 Hz
  } cases[] = {
      {"tone", R"({"kind": "tone", "freq": 440, "seconds": 0.1})", 800},
      {"sweep", R"({"kind": "sweep", "from": 200, "to": 800, "seconds": 0.25})", 2000},
      {"noise", R"({"kind": "noise", "seconds": 0.05, "color": "pink"})", 400},
      {"delay and repeat", R"({"kind": "tone", "freq": 300, "seconds": 0.1, "delay": 0.05, "repeat": 3})",
       400 + 3 * 800},
      {"sequence", R"({"kind": "sequence", "items": [{"kind": "tone", "freq": 300, "seconds": 0.1},
                                                     {"kind": "silence", "seconds": 0.2},
                                                     {"kind": "noise", "seconds": 0.05}]})",
       800 + 1600 + 400},
      {"mix takes the longest", R"({"kind": "mix", "items": [{"kind": "tone", "freq": 300, "seconds": 0.1},
                                                             {"kind": "tone", "freq": 500, "seconds": 0.3, "delay": 0.1}]})",
       3200},
      {"notes in seconds", R"({"kind": "notes", "notes": [["C4", 0.1], ["rest", 0.05], [660, 0.2]]})",
       800 + 400 + 1600},
      {"notes in beats", R"({"kind": "notes", "bpm": 120, "notes": [["A4", 1], ["E5", 0.5]]})", 4000 + 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text =
        std::string(R"({"sampleRate": 8000, "sounds": [{"name": "X", "type": "SFX", "clip": )") + c.clip + "}]}";
    SoundTable table;
    std::string error;
    ASSERT_TRUE(ParseSoundTable(text, "t.json", table, error)) << error;
    ASSERT_EQ(table.clips.size(), 1u);
    EXPECT_EQ(table.clips[0].samples.size(), c.samples);
    EXPECT_EQ(table.clips[0].label, "X#0");
  }
}

Recipe Tone(Wave wave, float f0, float f1, double seconds) {
  Recipe r;
  r.kind = RecipeKind::Tone;
  r.wave = wave;
  r.frequency = f0;
  r.frequencyEnd = f1;
  r.seconds = seconds;
  return r;
}

TEST(Synth, WavesHaveTheirPitchAndSweepsMove) {
  constexpr int kRate = 22050;
  for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
    SCOPED_TRACE(static_cast<int>(wave));
    // One second of 441 Hz has 441 periods.
    std::vector<float> s = RenderClip(Tone(wave, 441, 441, 1.0), kRate);
    EXPECT_NEAR(Crossings(s, 0, s.size()), 441, 2);
    EXPECT_GT(Peak(s), 0.95f);
  }
  // A one-second sweep from 200 to 1000 Hz: periods in its first, middle and last tenth
  // (the integral of the frequency over each).
  struct Sweep {
    SweepCurve curve;
    int first, middle, last;
  } sweeps[] = {{SweepCurve::Linear, 24, 60, 96}, {SweepCurve::Exponential, 22, 45, 92}};
  for (const Sweep& c : sweeps) {
    Recipe r = Tone(Wave::Sine, 200, 1000, 1.0);
    r.curve = c.curve;
    std::vector<float> s = RenderClip(r, kRate);
    EXPECT_NEAR(Crossings(s, 0, kRate / 10), c.first, 2);
    EXPECT_NEAR(Crossings(s, kRate * 45 / 100, kRate * 55 / 100), c.middle, 2);
    EXPECT_NEAR(Crossings(s, kRate * 9 / 10, kRate), c.last, 2);
  }
}

TEST(Synth, EnvelopeGainAndArrangementShapeTheSound) {
  constexpr int kRate = 8000;
  Recipe r = Tone(Wave::Square, 400, 400, 1.0);
  r.hasEnvelope = true;
  r.envelope = {0.1f, 0.2f, 0.5f, 0.3f};
  std::vector<float> s = RenderClip(r, kRate);
  EXPECT_LT(Peak(s, 0, 80), 0.11f);               // first 10 ms of a 100 ms attack
  EXPECT_NEAR(Peak(s, 780, 820), 1.0f, 0.02f);    // the top of the attack
  EXPECT_NEAR(Peak(s, 3000, 5000), 0.5f, 0.01f);  // sustain
  EXPECT_LT(Peak(s, 7900, 8000), 0.05f);          // released by the end

  // Gain scales; a mix sums; the clip is clamped to [-1, 1].
  Recipe loud = Tone(Wave::Square, 400, 400, 0.1);
  loud.gain = 0.25f;
  EXPECT_NEAR(Peak(RenderClip(loud, kRate)), 0.25f, 1e-6f);
  Recipe mix;
  mix.kind = RecipeKind::Mix;
  mix.items = {Tone(Wave::Square, 400, 400, 0.1), Tone(Wave::Square, 400, 400, 0.1)};
  std::vector<float> raw;
  RenderRecipe(mix, kRate, raw);
  EXPECT_NEAR(Peak(raw), 2.0f, 1e-5f);
  EXPECT_EQ(Peak(RenderClip(mix, kRate)), 1.0f);

  // A sequence places its items end to end; a delay is leading silence.
  Recipe seq;
  seq.kind = RecipeKind::Sequence;
  Recipe gap;
  gap.kind = RecipeKind::Silence;
  gap.seconds = 0.1;
  seq.items = {Tone(Wave::Sine, 400, 400, 0.1), gap, Tone(Wave::Sine, 400, 400, 0.1)};
  seq.delay = 0.05;
  s = RenderClip(seq, kRate);
  ASSERT_EQ(s.size(), 2800u);
  EXPECT_EQ(Peak(s, 0, 400), 0.0f);
  EXPECT_GT(Peak(s, 400, 1200), 0.9f);
  EXPECT_EQ(Peak(s, 1200, 2000), 0.0f);
  EXPECT_GT(Peak(s, 2000, 2800), 0.9f);
}

TEST(Synth, NoiseIsSeededAndFiltered) {
  constexpr int kRate = 22050;
  Recipe n;
  n.kind = RecipeKind::Noise;
  n.seconds = 0.5;
  EXPECT_EQ(RenderClip(n, kRate), RenderClip(n, kRate));
  Recipe other = n;
  other.seed = 99;
  EXPECT_NE(RenderClip(n, kRate), RenderClip(other, kRate));
  // White noise changes a lot from sample to sample; a low-pass at 200 Hz smooths it.
  Recipe low = n;
  low.lowpass = low.lowpassEnd = 200;
  std::vector<float> white = RenderClip(n, kRate), dull = RenderClip(low, kRate);
  EXPECT_GT(Roughness(white), 1.2f);
  EXPECT_LT(Roughness(dull), 0.6f);
  EXPECT_GT(Rms(dull), 0.01f);
  // A high-pass takes out what is slow: brown noise loses most of its level.
  Recipe brown = n;
  brown.color = NoiseColor::Brown;
  Recipe thin = brown;
  thin.highpass = 4000;
  EXPECT_LT(Rms(RenderClip(thin, kRate)), Rms(RenderClip(brown, kRate)) * 0.5f);
}

TEST(Synth, NoteNames) {
  struct Case {
    const char* name;
    float hz;  // 0: not a note
  } cases[] = {{"A4", 440.0f},     {"C4", 261.6256f},
               {"C#5", 554.3653f}, {"Bb3", 233.0819f},
               {"a3", 220.0f},     {"C-1", 8.1758f},
               {"G9", 12543.85f},  {"H4", 0},
               {"A", 0},           {"A10", 0},
               {"C-2", 0},         {"A#", 0},
               {"rest", 0},        {"", 0}};
  for (const Case& c : cases) {
    float f = -1;
    const bool ok = NoteFrequency(c.name, f);
    EXPECT_EQ(ok, c.hz > 0) << c.name;
    if (ok) {
      EXPECT_NEAR(f, c.hz, c.hz * 1e-4f) << c.name;
    }
  }
}

}  // namespace
}  // namespace engine
