#pragma once
// Ties the game's process-wide state to one world. While attached, GlobalData reads and
// writes the world's preference store (following World::SetPrefs); when the world goes away
// the event hub's lists are emptied and GlobalData's rewritten key fields are put back, so
// the next world starts as a freshly launched game would.
//
// The runner attaches one right after giving the world its store:
//
//   world.SetPrefs(store);
//   game::AttachGameSession(world);
//
// Tests that build worlds attach one the same way (or bind GlobalData themselves and call
// GlobalEvents::ClearAll() between cases).
#include "engine/scene/World.h"

namespace engine {
class PreferenceStore;
}

namespace game {

class GameSession final : public engine::WorldModule {
 public:
  explicit GameSession(engine::World& world);
  // Runs when the world drops its modules, after its objects have been destroyed.
  ~GameSession() override;

  // Phase 1 of every frame: picks up a store the world was given since.
  void BeginFrame(engine::World& world) override;

 private:
  engine::PreferenceStore* bound_ = nullptr;
};

GameSession& AttachGameSession(engine::World& world);

}  // namespace game
