#pragma once
// Steering for scripted play: `walk X Z [X Z ...]` and `walk-to PATH` hold the virtual stick
// towards points on the floor, frame after frame, until the player's body has passed each
// waypoint and stands within kArrivalRadius of the last, then hand the stick back. A
// playthrough can then name places and the way round the shelves instead of stick angles and
// durations, so it keeps working when the walking speed changes.
//
// The stick is set at the start of each frame from the body's position at the end of the
// previous one, like a person reacting to what is on screen. Nothing is given up on: a walk
// that cannot arrive (a wall in the way) keeps pushing until the next stick or walk command.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/World.h"

namespace app {

class ScriptWalker final : public engine::WorldModule {
 public:
  static constexpr float kArrivalRadius = 0.3f;   // metres, on the floor plane, at the last point
  static constexpr float kWaypointRadius = 0.6f;  // passing a waypoint on the way
  static constexpr float kSlowRadius = 1.0f;      // within it of the last point the stick eases off

  // The body steered: the first object tagged "Player".
  void WalkRoute(std::vector<glm::vec3> points);
  void WalkTo(const glm::vec3& point) { WalkRoute({point}); }
  // The point is read from the object each frame, so a moving target is followed.
  void WalkToObject(std::string path);
  void Stop();
  bool walking() const { return walking_; }

  void BeginFrame(engine::World& world) override;

 private:
  bool walking_ = false;
  bool followObject_ = false;
  bool pushing_ = false;  // the stick was deflected last frame
  std::string path_;
  std::vector<glm::vec3> route_;
  size_t next_ = 0;  // index into route_ of the point walked to
};

// The world's walker, added the first time a script walks.
ScriptWalker& WalkerOf(engine::World& world);

}  // namespace app
