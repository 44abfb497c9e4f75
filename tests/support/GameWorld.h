#pragma once
// A world set up the way the game runs one, for tests that load the shipped content: the
// engine's and the game's components registered, the content folder, an in-memory store
// bound to the game session, and the input, navigation (no disk cache) and physics modules,
// in the runner's order.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/core/GameSession.h"

namespace testsupport {

struct GameWorld {
  static constexpr double kFrame = 1.0 / 60.0;

  engine::ComponentRegistry registry;
  std::unique_ptr<engine::ContentLibrary> content;
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::Input* input = nullptr;
  std::string error;

  explicit GameWorld(uint64_t seed) : world(engine::WorldConfig{seed}) {
    engine::RegisterEngineComponents(registry);
    game::RegisterGameComponents(registry);
    content = std::make_unique<engine::ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    input = world.AddModule(std::make_unique<engine::Input>());
    world.AddModule(std::make_unique<engine::Navigation>());
    world.AddModule(std::make_unique<engine::PhysicsWorld>());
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
