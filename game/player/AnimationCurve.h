#pragma once
// A curve authored as keys (time, value, tangents), evaluated with cubic Hermite segments
// between neighbouring keys and held flat before the first key and after the last. The
// carried column uses one to shape how far each height of the pile leans.
//
// Content: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}, keys
// in ascending time. Evaluating allocates nothing.
#include <string>
#include <vector>

#include "engine/scene/Reflect.h"

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per unit time)
  float outTangent = 0.0f;  // slope leaving it

  void Reflect(engine::Reflector& r);
};

struct AnimationCurve {
  std::vector<CurveKey> keys;

  void Reflect(engine::Reflector& r);

  // 0 for a curve with no keys; the only key's value for a curve with one.
  float Evaluate(float t) const;
  // False, with the reason, when the keys are not in strictly ascending time or a number is
  // not finite.
  bool Check(std::string& why) const;

  // The straight line from (0, 0) to (1, 1).
  static AnimationCurve Linear();
};
