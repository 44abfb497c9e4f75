#pragma once
// The clocks of one world. Game time is real time multiplied by the time scale; fixed
// steps run on game time. Read through World::time().
#include <cstdint>

namespace engine {

// A duration given as float seconds, read as the decimal it was written as: 0.1f is
// 0.10000000149 s, which would land just after the sixth 1/60 s frame instead of on it, and
// a repeat interval would drift later with every repeat. Waits and delays go through this.
double ExactSeconds(float seconds);

struct TimeState {
  float deltaTime = 0.0f;          // game seconds this frame (fixedDeltaTime inside a fixed step)
  float unscaledDeltaTime = 0.0f;  // real seconds this frame
  float fixedDeltaTime = 0.02f;    // [Limit: > 0]
  float timeScale = 1.0f;          // [Limit: >= 0]
  float maximumDeltaTime = 0.3333f;  // a longer frame (a stall) counts as this much
  double time = 0.0;               // game seconds since the world started
  double unscaledTime = 0.0;       // real seconds since the world started
  double fixedTime = 0.0;          // game time of the last fixed step
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
