#include "game/core/GameSession.h"

#include <memory>

#include "game/core/GlobalData.h"

namespace game {

GameSession::GameSession(engine::World& world) : bound_(world.prefs()) {
  // A world with no store yet leaves whatever binding there is; BeginFrame binds it later.
  if (bound_) GlobalData::Bind(bound_);
}

GameSession::~GameSession() {
  GlobalData::ResetKeyFields();
  // Another world may have bound its own store since; that binding stays.
  if (bound_ && GlobalData::Bound() == bound_) GlobalData::Bind(nullptr);
}

void GameSession::BeginFrame(engine::World& world) {
  if (world.prefs() == bound_) return;
  bound_ = world.prefs();
  GlobalData::Bind(bound_);
}

void GameSession::SceneUnloading(engine::World&) { context_.Clear(); }

GameSession& AttachGameSession(engine::World& world) {
  if (GameSession* existing = world.GetModule<GameSession>()) return *existing;
  return *world.AddModule(std::make_unique<GameSession>(world));
}

}  // namespace game
