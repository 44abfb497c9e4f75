/*
 * Computes a curve's progress by formula. Evaluate settles both ends first and then switches on
 * the curve. Within a family, Out mirrors In as 1 - In(1 - t), and InOut joins a half-size In and
 * a half-size Out at t = 0.5. OutBounce and InElastic are the base shapes from which the other
 * bounce and elastic forms are mirrored. ParseEase and EaseName read one name table in opposite
 * directions.
 */
#include "engine/tween/Easing.h"

#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas of equal steepness, shifted and raised so that neighbours meet at 1. At t = 1 /
// 2.75 the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic, written for the "in" half: a decaying sine that starts at rest.
float InElastic(float t, float amplitude, float period) {
  // s shifts the sine so that the curve reaches 1 at t = 1. Amplitudes below 1 are raised first,
  // since asin of a value above 1 is NaN; at exactly 1 both branches give period / 4.
  float s;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
  }
  t -= 1.0f;
  return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

// The position is the enum value, so the order must match Ease. The assert below checks the count,
// not the order.
constexpr const char* kNames[] = {
    "Linear",     "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",     "InOutQuad",
    "InCubic",    "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart",  "InQuint",
    "OutQuint",   "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",      "OutCirc",
    "InOutCirc",  "InElastic",  "OutElastic",   "InOutElastic", "InBack",  "OutBack",     "InOutBack",
    "InBounce",   "OutBounce",  "InOutBounce",
};
static_assert(std::size(kNames) == static_cast<size_t>(Ease::InOutBounce) + 1, "one name per curve");

}  // namespace

float Evaluate(Ease ease, float t, const EaseParams& p) {
  // Exact ends: float maths would otherwise leave some curves a few ulps off at 1.
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // The second half is 1 - 2(1 - t)² multiplied out: at t = 0.75 both give 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      // u runs from -1 to 0 over the second half, taking the result from 0.5 to 1.
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      // Here u runs from -0.5 to 0, hence the factor 8: 8 x 0.0625 = 0.5 at the join.
      float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1.0f;
      return 1.0f + u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    // At t = 0 this formula would give 2^-10, about 0.001; the early return makes the start exact.
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    // A period of zero, below zero or NaN takes the default, which also keeps zero out of the
    // division.
    case Ease::InElastic: return InElastic(t, p.amplitude, p.period > 0 ? p.period : 0.3f);
    case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, p.amplitude, p.period > 0 ? p.period : 0.3f);
    case Ease::InOutElastic: {
      float period = p.period > 0 ? p.period : 0.45f;
      if (t < 0.5f) return 0.5f * InElastic(2.0f * t, p.amplitude, period);
      return 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, p.amplitude, period);
    }
    // The bracket is negative while t < s / (s + 1), so the curve first dips below 0, until about
    // t = 0.63 with the default overshoot.
    case Ease::InBack: {
      float s = p.overshoot;
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
      float s = p.overshoot;
      float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      float s = p.overshoot * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enum, which then acts as Linear.
  return t;
}

// The match is exact, including case, and out keeps its value when nothing matches.
bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

const char* EaseName(Ease ease) {
  size_t i = static_cast<size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace engine
