/*
 * Fills a world with its modules in frame order and hands the caller pointers to them through
 * `out`. Optional parts are moved out of `parts` into the world, so a part that was not given
 * leaves its field of `out` untouched.
 */
#include "game/WorldAssembly.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameSession.h"

namespace game {

bool AssembleWorld(engine::World& world, WorldParts parts, AssembledWorld& out, std::string& error) {
  AttachGameSession(world);
  out.input = world.AddModule(std::make_unique<engine::Input>());
  if (parts.screenWidth > 0 && parts.screenHeight > 0) out.input->SetScreenSize(parts.screenWidth, parts.screenHeight);
  out.navigation = world.AddModule(std::make_unique<engine::Navigation>(parts.navCacheDir));
  world.AddModule(std::make_unique<engine::PhysicsWorld>());
  bool ok = true;
  if (parts.audio) {
    out.audio = world.AddModule(std::make_unique<engine::Audio>(world));
    // A failed table only clears `ok`; services, analytics and ads are still added below.
    if (!parts.soundTable.empty()) ok = out.audio->LoadTable(parts.soundTable, error);
  }
  if (parts.services) out.services = world.AddModule(std::move(parts.services));
  if (parts.analytics) out.analytics = world.AddModule(std::move(parts.analytics));
  if (parts.ads) out.ads = world.AddModule(std::move(parts.ads));
  return ok;
}

}  // namespace game
