#pragma once
// A world set up the way the game runs one, for tests that load the shipped content: the
// engine's and the game's components registered, the content folder, an in-memory store
// bound to the game session, and the world assembly's modules (no navmesh cache, no audio).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/WorldAssembly.h"

namespace engine {
class Audio;
}

namespace testsupport {

struct GameWorld {
  static constexpr double kFrame = 1.0 / 60.0;

  engine::ComponentRegistry registry;
  std::unique_ptr<engine::ContentLibrary> content;
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::Input* input = nullptr;
  engine::Audio* audio = nullptr;  // when the parts asked for it
  std::string error;

  // No audio unless asked for: suites that listen add their own table.
  static game::WorldParts Quiet() {
    game::WorldParts parts;
    parts.audio = false;
    return parts;
  }

  explicit GameWorld(uint64_t seed, game::WorldParts parts = Quiet()) : world(engine::WorldConfig{seed}) {
    engine::RegisterEngineComponents(registry);
    game::RegisterGameComponents(registry);
    content = std::make_unique<engine::ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
    world.SetPrefs(&prefs);
    game::AssembledWorld modules;
    game::AssembleWorld(world, std::move(parts), modules, error);
    input = modules.input;
    audio = modules.audio;
  }

  // Loads an inline scene (`label` stands for its file name in errors), wakes it and runs
  // one frame; false with `error` set when the content is refused.
  bool LoadText(const char* text, const char* label) {
    engine::LoadedScene scene;
    if (!content->LoadSceneFromText(text, label, scene, error)) return false;
    world.Adopt(std::move(scene.tree));
    world.Step(kFrame);
    return true;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
};

}  // namespace testsupport
