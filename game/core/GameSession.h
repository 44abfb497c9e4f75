#pragma once
// Ties the game's state to one world. While attached, GlobalData reads and writes the
// world's preference store (following World::SetPrefs); the session owns the world's event
// hub (GlobalEvents) and shop context (ShopContext), and when the world goes away GlobalData's
// rewritten key fields are put back, so the next world starts as a freshly launched game
// would.
//
// The world assembly (game/WorldAssembly.h) attaches one; anything that asks a world for
// its hub or context attaches one if the world has none yet.
#include "engine/scene/World.h"
#include "game/core/GlobalEvents.h"
#include "game/core/ShopContext.h"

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
  // The scene's managers leave the context with their objects.
  void SceneUnloading(engine::World& world) override;

  GlobalEvents& events() { return events_; }
  ShopContext& context() { return context_; }

 private:
  engine::PreferenceStore* bound_ = nullptr;
  GlobalEvents events_;
  ShopContext context_;
};

GameSession& AttachGameSession(engine::World& world);

}  // namespace game
