/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * slopes. Evaluate relies on ascending keys, which Check tests separately.
 */
#include "game/player/AnimationCurve.h"

#include <cmath>

void CurveKey::Reflect(engine::Reflector& r) {
  r.Field("time", time);
  r.Field("value", value);
  r.Field("inTangent", inTangent);
  r.Field("outTangent", outTangent);
}

void AnimationCurve::Reflect(engine::Reflector& r) { r.Field("keys", keys); }

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (!(t > keys.front().time)) return keys.front().value;  // NaN reads as the start
  if (t >= keys.back().time) return keys.back().value;
  // The loop needs no bounds check: t is below the last key's time here, so it stops there at the
  // latest.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  const float span = b.time - a.time;
  if (!(span > 0.0f)) return b.value;
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per unit time, so
  // they are multiplied by the span below.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool AnimationCurve::Check(std::string& why) const {
  for (size_t i = 0; i < keys.size(); ++i) {
    const CurveKey& k = keys[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent)) {
      why = "key " + std::to_string(i) + " has a number that is not finite";
      return false;
    }
    if (i > 0 && !(k.time > keys[i - 1].time)) {
      why = "key " + std::to_string(i) + " does not come after key " + std::to_string(i - 1) + " in time";
      return false;
    }
  }
  return true;
}

AnimationCurve AnimationCurve::Linear() {
  AnimationCurve c;
  // Tangents of 1 match the slope between the keys, which reduces the cubic to a straight line.
  c.keys = {CurveKey{0.0f, 0.0f, 1.0f, 1.0f}, CurveKey{1.0f, 1.0f, 1.0f, 1.0f}};
  return c;
}
