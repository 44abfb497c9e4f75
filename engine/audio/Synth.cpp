/*
 * Turns a tree of recipes into mono float samples and tells how long one lasts without rendering
 * it. RenderClip calls RenderRecipe, which puts the delay and the repeats around what RenderBody
 * makes; for a sequence or mix, RenderBody calls RenderRecipe again for each item. Buffers are
 * sized in advance by the counting functions, so those must follow the rendering functions
 * exactly. Levels may pass 1 inside the tree and are clamped once, in RenderClip. Nothing is kept
 * between calls, so the same recipe and rate give the same samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Every tone and noise fades in and out over this long (or a quarter of its length when
// shorter), so a leaf never starts or stops on a non-zero sample: that would click.
constexpr double kEdgeFadeSeconds = 0.001;

size_t Samples(double seconds, int rate) { return seconds > 0 ? static_cast<size_t>(std::llround(seconds * rate)) : 0; }

// Must give exactly the length RenderBody fills. Note lengths are summed before rounding, as
// RenderBody places notes by their time from the start, while a sequence adds the rounded counts
// of its items, because their finished buffers are copied one behind the other.
size_t BodySampleCount(const Recipe& r, int rate) {
  switch (r.kind) {
    case RecipeKind::Tone:
    case RecipeKind::Noise:
    case RecipeKind::Silence:
      return Samples(r.seconds, rate);
    case RecipeKind::Notes: {
      double s = 0;
      for (const Note& note : r.notes) s += note.seconds;
      return Samples(s, rate);
    }
    case RecipeKind::Sequence: {
      size_t n = 0;
      for (const Recipe& item : r.items) n += RecipeSampleCount(item, rate);
      return n;
    }
    case RecipeKind::Mix: {
      size_t n = 0;
      for (const Recipe& item : r.items) n = std::max(n, RecipeSampleCount(item, rate));
      return n;
    }
  }
  return 0;
}

double BodySeconds(const Recipe& r) {
  switch (r.kind) {
    case RecipeKind::Tone:
    case RecipeKind::Noise:
    case RecipeKind::Silence:
      return r.seconds;
    case RecipeKind::Notes: {
      double s = 0;
      for (const Note& note : r.notes) s += note.seconds;
      return s;
    }
    case RecipeKind::Sequence: {
      double s = 0;
      for (const Recipe& item : r.items) s += RecipeSeconds(item);
      return s;
    }
    case RecipeKind::Mix: {
      double s = 0;
      for (const Recipe& item : r.items) s = std::max(s, RecipeSeconds(item));
      return s;
    }
  }
  return 0;
}

// One period of a wave at phase p in [0, 1).
float WaveSample(Wave wave, double p, float duty) {
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Square:
      return p < duty ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
      return static_cast<float>(2.0 * p - 1.0);
  }
  return 0.0f;
}

// Writes `count` samples of an oscillator whose frequency moves from f0 to f1.
void Oscillate(const Recipe& r, float f0, float f1, SweepCurve curve, size_t count, int rate, float* out) {
  // The phase is accumulated sample by sample instead of computed from time, so a changing
  // frequency bends the wave without jumps. Taking off the whole part keeps it in [0, 1), as
  // WaveSample needs.
  double phase = 0.0;
  const double ratio = f0 > 0 && f1 > 0 ? static_cast<double>(f1) / f0 : 1.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    // Halfway from 300 to 1200 Hz the linear sweep is at 750 and the exponential one at 600, the
    // same musical distance from both ends.
    double f = curve == SweepCurve::Exponential ? f0 * std::pow(ratio, t) : f0 + (f1 - f0) * t;
    if (r.vibratoDepth > 0 && r.vibratoRate > 0) {
      const double seconds = static_cast<double>(i) / rate;
      f *= std::exp2(r.vibratoDepth / 12.0 * std::sin(kTwoPi * r.vibratoRate * seconds));
    }
    out[i] = WaveSample(r.wave, phase, r.duty);
    phase += f / rate;
    phase -= std::floor(phase);
  }
}

// xorshift32: the noise has its own generator so a recipe renders the same whatever else
// draws random numbers.
uint32_t NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

void MakeNoise(const Recipe& r, size_t count, int rate, float* out) {
  // Zero would stay zero through every shift and xor in NextNoise, so it is replaced by a fixed
  // non-zero seed.
  uint32_t state = r.seed != 0 ? r.seed : 0x9e3779b9u;
  float b0 = 0, b1 = 0, b2 = 0, brown = 0;  // pink filter taps, brown integrator
  float low = 0, highBase = 0;
  const bool lowPass = r.lowpass > 0;
  const double lowRatio = lowPass && r.lowpassEnd > 0 ? static_cast<double>(r.lowpassEnd) / r.lowpass : 1.0;
  const float highAlpha = r.highpass > 0 ? static_cast<float>(1.0 - std::exp(-kTwoPi * r.highpass / rate)) : 0.0f;
  for (size_t i = 0; i < count; ++i) {
    // The top 24 bits fit a float exactly; divided by 2^23 they span 0 up to just under 2, and
    // taking off 1 gives [-1, 1).
    float white = static_cast<float>(NextNoise(state) >> 8) / static_cast<float>(1u << 23) - 1.0f;
    float v = white;
    if (r.color == NoiseColor::Pink) {
      // Paul Kellet's economy pink filter: three poles approximate -3 dB per octave.
      b0 = 0.99765f * b0 + white * 0.0990460f;
      b1 = 0.96300f * b1 + white * 0.2965164f;
      b2 = 0.57000f * b2 + white * 1.0526913f;
      v = (b0 + b1 + b2 + white * 0.1848f) * 0.25f;
    } else if (r.color == NoiseColor::Brown) {
      // A leaky integrator keeps the walk from drifting off.
      brown = 0.98f * brown + white * 0.1f;
      v = brown * 3.0f;
    }
    if (lowPass) {
      const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
      const double cutoff = r.lowpass * std::pow(lowRatio, t);  // moves by octaves, as ears hear it
      const float alpha = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / rate));
      low += alpha * (v - low);
      v = low;
    }
    if (highAlpha > 0) {
      // Follows the slow part of the signal with a one-pole filter and subtracts it, which leaves
      // the high part. It works on the low-pass output when both are set.
      highBase += highAlpha * (v - highBase);
      v -= highBase;
    }
    out[i] = v;
  }
}

void EdgeFade(float* out, size_t count, int rate) {
  // A quarter at most keeps the two ramps from overlapping. At 22050 the fade is 22 samples; a
  // sound of under 4 samples gets none.
  size_t fade = std::min(Samples(kEdgeFadeSeconds, rate), count / 4);
  for (size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / fade;
    out[i] *= g;
    out[count - 1 - i] *= g;
  }
}

// A zero attack or decay never becomes a divisor, because its branch cannot be taken. With attack
// 0.1, decay 0.1 and sustain 0.5 the level at 0.15 s is 0.75. The release scales whatever level
// has been reached, so the sound still falls towards 0 when it ends during the attack.
void ApplyEnvelope(const Envelope& e, float* out, size_t count, int rate) {
  const double length = static_cast<double>(count) / rate;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double g;
    if (t < e.attack)
      g = t / e.attack;
    else if (t < e.attack + e.decay)
      g = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
    else
      g = e.sustain;
    if (e.release > 0 && t > length - e.release) g *= std::max(0.0, (length - t) / e.release);
    out[i] *= static_cast<float>(g);
  }
}

void RenderBody(const Recipe& r, int rate, std::vector<float>& out) {
  out.assign(BodySampleCount(r, rate), 0.0f);
  switch (r.kind) {
    case RecipeKind::Silence:
      break;
    case RecipeKind::Tone:
      Oscillate(r, r.frequency, r.frequencyEnd, r.curve, out.size(), rate, out.data());
      EdgeFade(out.data(), out.size(), rate);
      break;
    case RecipeKind::Noise:
      MakeNoise(r, out.size(), rate, out.data());
      EdgeFade(out.data(), out.size(), rate);
      break;
    case RecipeKind::Notes: {
      // Notes start on the sample nearest their time from the start, so a long melody
      // keeps its beat instead of drifting by a rounded sample per note.
      double startSeconds = 0;
      for (const Note& note : r.notes) {
        const size_t at = Samples(startSeconds, rate);
        startSeconds += note.seconds;
        // The times are summed in the order BodySampleCount uses, so the last end is out.size()
        // and at never goes beyond it. The unsigned subtraction depends on that and on lengths
        // that are not negative.
        const size_t n = std::min(Samples(startSeconds, rate), out.size()) - at;
        if (note.frequency > 0 && n > 0) {
          Oscillate(r, note.frequency, note.frequency, SweepCurve::Linear, n, rate, out.data() + at);
          if (r.hasEnvelope) ApplyEnvelope(r.envelope, out.data() + at, n, rate);
          EdgeFade(out.data() + at, n, rate);
        }
      }
      break;
    }
    case RecipeKind::Sequence: {
      std::vector<float> part;
      size_t at = 0;
      for (const Recipe& item : r.items) {
        RenderRecipe(item, rate, part);
        std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        at += part.size();
      }
      break;
    }
    case RecipeKind::Mix: {
      std::vector<float> part;
      for (const Recipe& item : r.items) {
        RenderRecipe(item, rate, part);
        for (size_t i = 0; i < part.size(); ++i) out[i] += part[i];
      }
      break;
    }
  }
  // Notes shape each note on their own (above); every other kind is shaped as a whole.
  if (r.hasEnvelope && r.kind != RecipeKind::Notes) ApplyEnvelope(r.envelope, out.data(), out.size(), rate);
  if (r.gain != 1.0f)
    for (float& s : out) s *= r.gain;
}

}  // namespace

double RecipeSeconds(const Recipe& recipe) { return recipe.delay + std::max(1, recipe.repeat) * BodySeconds(recipe); }

// Rounds the delay and the body separately, as RenderRecipe does. Rounding RecipeSeconds instead
// could differ by some samples once repeats multiply the error, and a sequence's items would no
// longer fit its buffer.
size_t RecipeSampleCount(const Recipe& recipe, int sampleRate) {
  return Samples(recipe.delay, sampleRate) +
         static_cast<size_t>(std::max(1, recipe.repeat)) * BodySampleCount(recipe, sampleRate);
}

void RenderRecipe(const Recipe& recipe, int sampleRate, std::vector<float>& out) {
  std::vector<float> body;
  RenderBody(recipe, sampleRate, body);
  const size_t lead = Samples(recipe.delay, sampleRate);
  const int repeat = std::max(1, recipe.repeat);
  out.assign(lead, 0.0f);
  out.reserve(lead + body.size() * static_cast<size_t>(repeat));
  for (int i = 0; i < repeat; ++i) out.insert(out.end(), body.begin(), body.end());
}

std::vector<float> RenderClip(const Recipe& recipe, int sampleRate) {
  std::vector<float> out;
  RenderRecipe(recipe, sampleRate, out);
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
  return out;
}

// Writes frequency only on success, so a caller's value survives a name that is refused.
bool NoteFrequency(std::string_view name, float& frequency) {
  if (name.size() < 2) return false;
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitones[letter - 'A'];
  size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    --semitone;
    ++at;
  }
  if (at >= name.size()) return false;
  bool negative = name[at] == '-';
  if (negative) ++at;
  // The length is tested first, so "C-" stops before a read past the end.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return false;
  int octave = (name[at] - '0') * (negative ? -1 : 1);
  if (negative && octave != -1) return false;
  // MIDI numbering: C4 is 60, A4 (69) is 440 Hz.
  const int midi = (octave + 1) * 12 + semitone;
  frequency = static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
  return true;
}

}  // namespace engine
