#pragma once
// Steering for scripted play: `walk X Z` and `walk-to PATH` hold the virtual stick towards a
// point on the floor, frame after frame, until the player's body is within kArrivalRadius of
// it, then hand the stick back. A playthrough can then name places instead of stick angles
// and durations, so it keeps working when the walking speed or the route's obstacles change.
//
// The stick is set at the start of each frame from the body's position at the end of the
// previous one, like a person reacting to what is on screen. Nothing is given up on: a walk
// that cannot arrive (a wall in the way) keeps pushing until the next stick or walk command.
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/World.h"

namespace app {

class ScriptWalker final : public engine::WorldModule {
 public:
  static constexpr float kArrivalRadius = 0.3f;  // metres, on the floor plane
  static constexpr float kSlowRadius = 1.0f;     // within it the stick eases off to arrive

  // The body steered: the first object tagged "Player".
  void WalkTo(const glm::vec3& point);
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
  glm::vec3 point_{0.0f};
};

// The world's walker, added the first time a script walks.
ScriptWalker& WalkerOf(engine::World& world);

}  // namespace app
