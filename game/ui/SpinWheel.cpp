/*
 * Turns the prize wheel step by step and reads the winning sector from the final angle.
 * StartNewRun waits out each step, asks StepAngle how far to turn and passes that to Rotate, which
 * updates the kept angle and the scene together.
 */
#include "game/ui/SpinWheel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace {

// fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to 360 itself, which
// the last line turns into 0.
float Normalised(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;
}

}  // namespace

SpinWheel::SpinWheel(int rewards) : degrees(360.0f / static_cast<float>(rewards)), numberOfRewards(rewards) {}

void SpinWheel::Reflect(engine::Reflector& r) {
  r.Field("maxTime", maxTime, engine::Limits{0.01, 600});
  r.Field("minTime", minTime, engine::Limits{0.01, 600});
  r.Field("timeToSlow", timeToSlow, engine::Limits{0.01, 600});
  r.Field("speed", speed, engine::Limits{0, 3600});
}

void SpinWheel::setWheel(engine::GameObject* wheel) {
  go = engine::Ref<engine::GameObject>(wheel);
  if (wheel) angle_ = Normalised(wheel->transform()->localEulerAngles().z);
}

float SpinWheel::StepAngle(double runSeconds, double timeRemaining, double timePassed) const {
  // Speed climbs in a straight line, then falls in one. For a 3 s run with `timeToSlow` 1 and
  // `speed` 20, 1 s in gives 20 * 1 / 2 = 10 degrees, and 0.5 s before the end gives 20 * 0.5 / 1
  // = 10.
  if (timeRemaining > timeToSlow) return static_cast<float>(speed * timePassed / (runSeconds - timeToSlow));
  return static_cast<float>(speed * timeRemaining / timeToSlow);
}

void SpinWheel::Rotate(float delta) {
  angle_ = Normalised(angle_ + delta);
  if (engine::GameObject* wheel = go.Get()) {
    engine::Transform* t = wheel->transform();
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(delta), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Interface rects are drawn unrotated: the wheel's face turns by carrying the rects on
    // it round its centre.
    const float c = std::cos(glm::radians(delta)), s = std::sin(glm::radians(delta));
    for (engine::Transform* child : t->children())
      if (auto* rect = child->gameObject()->GetComponent<engine::ui::RectTransform>()) {
        const glm::vec2 p = rect->anchoredPosition;
        rect->anchoredPosition = {p.x * c - p.y * s, p.x * s + p.y * c};
      }
  }
}

engine::Routine SpinWheel::StartNewRun(float runSeconds) {
  double timeRemaining = runSeconds;
  double timePassed = 0.0;
  do {
    co_await engine::Seconds{kStepSeconds};
    // Counts fixed steps, not measured time, so a run's total turn does not depend on the frame
    // rate.
    timeRemaining -= kStepSeconds;
    timePassed += kStepSeconds;
    Rotate(StepAngle(runSeconds, timeRemaining, timePassed));
  } while (timeRemaining > 0.0);
}

int SpinWheel::SectorOf(float angleDegrees, int numberOfRewards) {
  const int n = std::max(1, numberOfRewards);
  // 100 degrees gives 100 / 360 * 8 = 2.2, cut to 2, plus 1: sector 3.
  const int index = static_cast<int>(Normalised(angleDegrees) / 360.0f * static_cast<float>(n)) + 1;
  return std::clamp(index, 1, n);
}
