#pragma once
// Easing curves: maps a tween's normalised time t in [0, 1] to its progress. Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1 (so a tween always starts and ends on
// its values); Back and Elastic leave [0, 1] in between, which is the overshoot.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// Shape parameters for Back (overshoot) and Elastic (amplitude, period in normalised time).
struct EaseParams {
  static constexpr float kDefaultOvershoot = 1.70158f;  // about 10 % beyond the end for OutBack
  float overshoot = kDefaultOvershoot;  // InOutBack scales it by 1.525, as Penner's curves do
  float amplitude = 1.0f;               // below 1 counts as 1
  float period = 0.0f;                  // 0: 0.3 (0.45 for InOutElastic)
};

// Progress at normalised time t; t outside [0, 1] is clamped first.
float Evaluate(Ease ease, float t, const EaseParams& params = {});

// "InOutBack" -> Ease::InOutBack, for content that names a curve. False for an unknown name.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine
