#pragma once
// The modules of a game world, in the order the frame needs them, added by one function for
// the runner, the tests and the benches alike:
//
//   1. the game session (stored state, event hub, shop context);
//   2. input, first in the frame, so everything after it reads this frame's input;
//   3. navigation, then physics: in each fixed step agents move first, then physics carries
//      their bodies and reports the zones they reached;
//   4. audio (silent until a front end brings a device; headless runs record what would play);
//   5. platform services (haptics, the connectivity probe, deployment settings);
//   6. analytics (the event and progression services over their file in the data directory);
//   7. the ad network (simulated; engine/ads/AdNetwork.h), when one is given.
//
// The world should already have its store (World::SetPrefs), so the session binds it at once.
#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/analytics/AnalyticsServices.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"

namespace engine {
class Audio;
class Input;
class Navigation;
}  // namespace engine

namespace game {

struct WorldParts {
  int screenWidth = 0, screenHeight = 0;  // 0: the input module's default
  std::string navCacheDir;                // empty: the navmesh is built at every load
  bool audio = true;
  std::string soundTable;  // a sounds.json to load; empty: none (tests set tables of their own)
  // Added when set (tests hand in recording or failing services).
  std::unique_ptr<engine::PlatformServices> services;
  // Added when set; without it the game's analytics wrappers send nothing.
  std::unique_ptr<engine::AnalyticsServices> analytics;
  // Added when set; the runner builds it from the settings (AdNetworkConfig::FromSettings).
  std::unique_ptr<engine::AdNetwork> ads;
};

struct AssembledWorld {
  engine::Input* input = nullptr;
  engine::Navigation* navigation = nullptr;
  engine::Audio* audio = nullptr;  // nullptr when not asked for
  engine::PlatformServices* services = nullptr;
  engine::AnalyticsServices* analytics = nullptr;
  engine::AdNetwork* ads = nullptr;
};

// False with `error` set when the sound table cannot be loaded (the modules are added still).
bool AssembleWorld(engine::World& world, WorldParts parts, AssembledWorld& out, std::string& error);

}  // namespace game
