#pragma once
// Clip recipes: the small synthesizer the sound table is written in. A recipe is a tree;
// leaves make sound (tone, sweep, noise, notes, silence), inner nodes arrange it (sequence,
// mix). Every node may shape its result with an ADSR envelope and a gain, start late by a
// delay, and repeat. Rendering is plain and deterministic: the same recipe and sample rate
// give the same samples on every machine (noise has its own seeded generator).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw };
enum class SweepCurve { Linear, Exponential };  // exponential moves by equal musical steps
enum class NoiseColor { White, Pink, Brown };

// Attack rises from 0 to 1, decay falls to the sustain level, release falls to 0 over the
// node's last `release` seconds. Times in seconds.
struct Envelope {
  float attack = 0.0f;
  float decay = 0.0f;
  float sustain = 1.0f;  // [Limit: 0..1]
  float release = 0.0f;
};

struct Note {
  float frequency = 0.0f;  // Hz; 0 is a rest
  double seconds = 0.0;
};

enum class RecipeKind { Tone, Noise, Silence, Notes, Sequence, Mix };

struct Recipe {
  RecipeKind kind = RecipeKind::Silence;

  // Tone, Noise, Silence: length in seconds.
  double seconds = 0.0;

  // Tone and Notes.
  Wave wave = Wave::Sine;
  float duty = 0.5f;  // square waves: the high part of a period, (0, 1)
  // Tone: the frequency moves from `frequency` to `frequencyEnd` over the tone (a sweep
  // when they differ).
  float frequency = 440.0f;
  float frequencyEnd = 440.0f;
  SweepCurve curve = SweepCurve::Linear;
  float vibratoRate = 0.0f;   // Hz
  float vibratoDepth = 0.0f;  // semitones either way

  // Noise: a one-pole low-pass whose cutoff moves from `lowpass` to `lowpassEnd` (0 = no
  // low-pass), then a one-pole high-pass at `highpass` (0 = none). Hz.
  NoiseColor color = NoiseColor::White;
  float lowpass = 0.0f;
  float lowpassEnd = 0.0f;
  float highpass = 0.0f;
  uint32_t seed = 1;

  // Notes: played one after another, each shaped by `envelope` on its own.
  std::vector<Note> notes;

  // Sequence (one after another) and Mix (layered, summed).
  std::vector<Recipe> items;

  // Every kind.
  bool hasEnvelope = false;
  Envelope envelope;
  float gain = 1.0f;   // linear
  double delay = 0.0;  // silence before the node, seconds (once, not per repeat)
  int repeat = 1;      // [Limit: >= 1]
};

// The length of a node, delay and repeats included, in seconds.
double RecipeSeconds(const Recipe& recipe);
// The exact number of samples RenderRecipe makes for this node at `sampleRate`.
size_t RecipeSampleCount(const Recipe& recipe, int sampleRate);
// Renders a node into `out` (replacing its contents). Samples are not clipped here: a clip
// is clamped to [-1, 1] once, after its whole tree is rendered.
void RenderRecipe(const Recipe& recipe, int sampleRate, std::vector<float>& out);
// Renders a whole clip: the tree, then clamped to [-1, 1].
std::vector<float> RenderClip(const Recipe& recipe, int sampleRate);

// The frequency of a note name such as "A4" (440 Hz), "C#5", "Bb3"; octave -1..9.
// False when `name` is not a note.
bool NoteFrequency(std::string_view name, float& frequency);

}  // namespace engine
