/*
 * Turns each frame's time into distance along the waypoint list: Update drives toward the waypoint
 * ahead at the segment's speed and spends whatever time is left after reaching it on the next leg.
 * The state decides whether Update moves anything, and the run counter lets it notice that a
 * callback started or stopped a run while it was still looping. A run has to be started first,
 * since Resume acts only on a paused one.
 */
#include "engine/nav/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

PathFollower::PathFollower(const PathFollower& o)
    : Behaviour(o),
      waypoints(o.waypoints),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      loop(o.loop),
      playOnStart(o.playOnStart) {}

void PathFollower::Reflect(Reflector& r) {
  r.Field("waypoints", waypoints);
  r.Field("speed", speed);
  r.Field("angularSpeed", angularSpeed);
  r.Field("loop", loop);
  r.Field("playOnStart", playOnStart);
}

void PathFollower::Start() {
  if (playOnStart) StartFromBeginning();
}

void PathFollower::StartFromBeginning() {
  ++run_;
  if (waypoints.empty()) {
    Log::Warning("PathFollower on " + gameObject()->Path() + ": no waypoints to follow");
    state_ = State::Idle;
    return;
  }
  // Written as a negation so that NaN is refused too. SegmentSpeed falls back on this value, and
  // Update divides by the result.
  if (!(speed > 0) || !std::isfinite(speed)) {
    Log::Error("PathFollower on " + gameObject()->Path() + ": speed must be positive, got " + std::to_string(speed));
    state_ = State::Idle;
    return;
  }
  transform()->SetPosition(waypoints[0].position);
  // With one waypoint there is no leg to drive, so the run ends at once, even when looping, and
  // only onEnd is called.
  if (waypoints.size() == 1) {
    target_ = 0;
    state_ = State::Ended;
    if (onEnd) onEnd();
    return;
  }
  target_ = 1;
  state_ = State::Moving;
  // Leave already facing the first leg.
  Face(waypoints[1].position - waypoints[0].position, -1.0f);
}

void PathFollower::Stop() {
  ++run_;
  state_ = State::Idle;
}

void PathFollower::Pause() {
  if (state_ == State::Moving) state_ = State::Paused;
}

void PathFollower::Resume() {
  if (state_ == State::Paused) state_ = State::Moving;
}

float PathFollower::SegmentSpeed() const {
  // The segment into target_ starts at the waypoint before it (the last, when looping
  // back to 0).
  const int n = static_cast<int>(waypoints.size());
  // Adding n keeps the index from going negative: with 4 waypoints and target_ 0, (0 + 3) % 4
  // gives 3.
  const int from = (target_ + n - 1) % n;
  const float s = waypoints[from].speed;
  return s > 0 && std::isfinite(s) ? s : speed;
}

void PathFollower::Face(const glm::vec3& direction, float dt) {
  // A leg that is vertical or has no length gives no heading, so the current rotation stays.
  if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
  Transform* t = transform();
  const float wanted = std::atan2(direction.x, direction.z);
  float yaw = wanted;
  // A negative dt, as passed at the start of a run, skips the turn limit.
  if (angularSpeed > 0 && dt >= 0) {
    const glm::vec3 f = t->forward();
    const float current = std::atan2(f.x, f.z);
    const float maxTurn = glm::radians(angularSpeed) * dt;
    // The remainder picks the shorter way round: from 170 to -170 degrees the difference of -340
    // becomes +20, which at 180 degrees per second and a dt of 0.02 is cut to 3.6.
    yaw = current + std::clamp(std::remainder(wanted - current, 6.28318530718f), -maxTurn, maxTurn);
  }
  t->SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

void PathFollower::Update() {
  if (state_ != State::Moving || waypoints.size() < 2) return;
  const float dt = world()->time().deltaTime;
  if (!(dt > 0)) return;
  const unsigned run = run_;
  const int n = static_cast<int>(waypoints.size());
  if (target_ >= n) target_ = n - 1;  // the list shrank under us
  Transform* t = transform();
  glm::vec3 pos = t->position();
  float timeLeft = dt;
  // Each pass reaches at most one waypoint; the cap only matters for a looping path
  // whose waypoints all coincide, which would otherwise be reached forever.
  for (int pass = 0; pass <= 2 * n && timeLeft > 0; ++pass) {
    const glm::vec3 goal = waypoints[target_].position;
    const float v = SegmentSpeed();
    const glm::vec3 d = goal - pos;
    const float dist = std::sqrt(glm::dot(d, d));
    // At 5 m/s with 0.1 s left, a waypoint 0.2 m away is reached after 0.04 s and 0.06 s carries
    // over. A zero distance never enters this branch, so the division is by a positive number.
    if (v * timeLeft < dist) {
      pos += d * (v * timeLeft / dist);
      timeLeft = 0;
      break;
    }
    pos = goal;
    timeLeft -= dist / v;
    const int reached = target_;
    const bool last = reached == n - 1;
    if (last && !loop) {
      state_ = State::Ended;
    } else {
      target_ = last ? 0 : reached + 1;
    }
    // Position, state and target are all up to date before the callbacks run, so a callback sees
    // the waypoint as reached and its own changes are not overwritten.
    t->SetPosition(pos);
    if (onWaypoint) onWaypoint(reached);
    if (state_ == State::Ended && run == run_ && onEnd) onEnd();
    // Ended, or the callbacks paused, stopped, restarted or moved it: theirs to say.
    if (run != run_ || state_ != State::Moving) return;
    pos = t->position();
  }
  t->SetPosition(pos);
  Face(waypoints[target_].position - pos, dt);
}

}  // namespace engine
