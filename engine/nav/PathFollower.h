#pragma once
// Drives its object along an authored waypoint list (the delivery trucks), facing the
// way it goes. Moves in Update on game time, so a time scale of 0 freezes it and a slow
// frame covers the distance it should (carrying over waypoints within one frame).
//
//   StartFromBeginning()  jumps to waypoint 0 and drives toward waypoint 1
//   Pause() / Resume()    halt where it is / drive on toward the same waypoint
//   Stop()                ends the run where it is; only StartFromBeginning moves it again
// onWaypoint(i) is called on reaching waypoint i (not for waypoint 0 at the start);
// onEnd() on reaching the last one, unless the path loops (then the last one leads back
// to waypoint 0 and the run never ends). The callbacks may pause, stop or restart.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct Waypoint {
  glm::vec3 position{0.0f};  // world space
  float speed = 0.0f;        // m/s on the segment that starts here; <= 0: the follower's speed
  void Reflect(Reflector& r) {
    r.Field("position", position);
    r.Field("speed", speed);
  }
};

class PathFollower final : public Behaviour {
  ENGINE_COMPONENT(PathFollower)

 public:
  PathFollower() = default;
  // A copy (prefab instance) takes the path and settings, not the run or the callbacks.
  PathFollower(const PathFollower& other);

  std::vector<Waypoint> waypoints;
  float speed = 5.0f;           // m/s where a waypoint gives none  [Limit: > 0]
  float angularSpeed = 180.0f;  // degrees per second of turning; <= 0 turns at once
  bool loop = false;
  bool playOnStart = false;

  std::function<void(int)> onWaypoint;
  std::function<void()> onEnd;

  void StartFromBeginning();
  void Stop();
  void Pause();
  void Resume();
  bool IsMoving() const { return state_ == State::Moving; }
  bool isPaused() const { return state_ == State::Paused; }
  bool hasEnded() const { return state_ == State::Ended; }
  // The waypoint being driven to; the last one once the run has ended.
  int currentWaypoint() const { return target_; }

  void Reflect(Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  enum class State { Idle, Moving, Paused, Ended };
  float SegmentSpeed() const;
  void Face(const glm::vec3& direction, float dt);

  State state_ = State::Idle;
  int target_ = 0;
  unsigned run_ = 0;  // bumped by StartFromBeginning and Stop: a callback restarted the run
};

}  // namespace engine
