#pragma once
// The clocks of one world. Game time is real time multiplied by the time scale; fixed
// steps run on game time. Read through World::time().
#include <cstdint>

namespace engine {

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
