#pragma once
// When the scene in force was loaded, in game time: every world has one (World adds it).
// What a scene restores as it wakes shows in its first moments, and effects of play (a
// celebration of a purchase) stay quiet then; this says how long ago that was.
#include "engine/scene/World.h"

namespace engine {

class SceneClock final : public WorldModule {
 public:
  // Game seconds since the latest scene load (since the world started, before any).
  double SinceLoad(const World& world) const { return world.time().time - loadedAt_; }

  void SceneUnloading(World& world) override { loadedAt_ = world.time().time; }
  void SceneLoaded(World& world) override { loadedAt_ = world.time().time; }

 private:
  double loadedAt_ = 0.0;
};

}  // namespace engine
