#pragma once
// The prize wheel's spinning model, owned by WheelManager. A run lasts a random 2 to 4 s in
// steps of 0.01 s: it speeds up until the last `timeToSlow` seconds, then slows to a stop,
// turning the wheel object about its local Z axis by the step's angle. The sector under the
// angle it stops at is the result, 1 for [0, 45) degrees up to 8 for [315, 360).
//
// The rects on the wheel (its sector labels) are carried round its centre as it turns, since
// interface rects are drawn unrotated.
//
// The model keeps the angle it turned the wheel to (from the object's own Z angle when the
// wheel is set), so the result does not depend on reading Euler angles back from a rotation.
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/time/Routine.h"

class SpinWheel {
 public:
  static constexpr float kStepSeconds = 0.01f;

  explicit SpinWheel(int rewards = 8);

  // ---- scene settings (the constructor's defaults unless the scene says otherwise) --------
  float degrees = 45.0f;  // sector size: 360 / numberOfRewards
  int numberOfRewards = 8;
  float maxTime = 4.0f;     // longest run, seconds
  float minTime = 2.0f;     // shortest run
  float timeToSlow = 1.0f;  // the final deceleration
  float offSet = 0.0f;
  float speed = 20.0f;                 // peak degrees per step
  engine::Ref<engine::GameObject> go;  // the object that turns

  void Reflect(engine::Reflector& r);

  // ---- setters (kept to their conditions; the game itself never calls them) ----------------
  void setWheel(engine::GameObject* wheel);
  void setVelocity(float velocity) { speed = velocity; }
  void setMaxTime(float t) {
    if (t >= minTime) maxTime = t;
  }
  void setMinTime(float t) {
    if (t <= maxTime) minTime = t;
  }
  void setSlowingTime(float t) {
    if (t < maxTime - minTime) timeToSlow = t;
  }
  void setOffset() {
    if (offSet != 0.0f) offSet = static_cast<float>(360 / numberOfRewards) / 2.0f;
  }
  bool hasOffset() const { return offSet != 0.0f; }

  // ---- a run --------------------------------------------------------------------------------
  // The timed routine of one run of `runSeconds` (drawn by the caller from [minTime, maxTime]).
  // The owner awaits it and then reads Result().
  engine::Routine StartNewRun(float runSeconds);
  // One step of a run: the angle it turns by after `timeRemaining` and `timePassed`.
  float StepAngle(double runSeconds, double timeRemaining, double timePassed) const;
  // Turns the wheel (and the kept angle) by `delta` degrees.
  void Rotate(float delta);

  // The kept angle in [0, 360).
  float angle() const { return angle_; }
  // The sector under the kept angle.
  int Result() const { return SectorOf(angle_, numberOfRewards); }
  // The sector under `angleDegrees` (taken into [0, 360)): 1 .. numberOfRewards.
  static int SectorOf(float angleDegrees, int numberOfRewards);

 private:
  float angle_ = 0.0f;
};
