#include "game/core/GameSession.h"

#include <memory>

#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

namespace game {

GameSession::GameSession(engine::World& world) : bound_(world.prefs()) { GlobalData::Bind(bound_); }

GameSession::~GameSession() {
  GlobalEvents::ClearAll();
  GlobalData::ResetKeyFields();
  // Another world may have bound its own store since; that binding stays.
  if (GlobalData::Bound() == bound_) GlobalData::Bind(nullptr);
}

void GameSession::BeginFrame(engine::World& world) {
  if (world.prefs() == bound_) return;
  bound_ = world.prefs();
  GlobalData::Bind(bound_);
}

GameSession& AttachGameSession(engine::World& world) {
  if (GameSession* existing = world.GetModule<GameSession>()) return *existing;
  return *world.AddModule(std::make_unique<GameSession>(world));
}

}  // namespace game
