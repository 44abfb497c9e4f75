#pragma once
// The navigation module: builds a navmesh from the scene's NavMeshSurface floors and
// NavMeshObstacle solids (with Recast), caches it on disk, and moves NavMeshAgents with a
// DetourCrowd in the fixed step.
//
//   world.AddModule(std::make_unique<Navigation>(cacheDir));  // empty dir: no cache
//   ... world.GetModule<Navigation>()->Build(world);            // or let SceneLoaded do it
//
// Each fixed step (after FixedUpdate, so destinations set there are seen at once):
//   1. agents that were moved by someone else (their transform no longer where the crowd
//      put it) are warped; changed agent settings reach the crowd;
//   2. the crowd advances: path requests are answered, agents steer and avoid each other;
//   3. arrivals are settled: an agent within its stopping distance of the path's end stops
//      for good (until it gets a new destination); standing agents step aside for walkers
//      that run into them, so nobody blocks a doorway;
//   4. transforms are written: x, z from the crowd, y at mesh height, facing the velocity.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavSettings.h"
#include "engine/scene/World.h"

namespace engine {

class NavMeshAgent;

class Navigation final : public WorldModule {
 public:
  explicit Navigation(std::string cacheDir = {}, NavBuildSettings build = {}, NavCrowdSettings crowd = {});
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Builds (or loads from the cache) the navmesh of the world's active surfaces and
  // obstacles, then (re)places every enabled agent on it. False, with an error line in
  // the log, when there is no usable floor.
  bool Build(World& world);
  // For a scene read but not yet in a world (checked before play): false with the reason
  // when its floor and obstacles could not make a navmesh within this module's grid limit.
  bool CheckScene(const std::vector<GameObject*>& roots, std::string& error) const;
  // Drops the navmesh; agents wait, unplaced, for the next build.
  void Clear();
  bool hasMesh() const;

  struct BuildInfo {
    bool fromCache = false;     // the last build was read from the cache file
    uint64_t key = 0;           // hash of geometry and settings
    uint64_t dataChecksum = 0;  // of the tile data: equal meshes have equal checksums
    size_t dataBytes = 0;
    int polygons = 0;
    int surfaces = 0;
    int obstacles = 0;
    double milliseconds = 0.0;  // wall time of the last build or load
    std::string cacheFile;      // empty without a cache directory
  };
  const BuildInfo& lastBuild() const;
  const NavBuildSettings& buildSettings() const;

  // The nearest point of the mesh within maxDistance (on each axis) of p.
  bool SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const;
  // The corners of the shortest path from `from` to (the nearest reachable point to) `to`,
  // both ends included. False when either end is off the mesh.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

  int placedAgentCount() const;

  void FixedStep(World& world, float dt) override;
  void SceneUnloading(World& world) override;
  void SceneLoaded(World& world) override;

 private:
  friend class NavMeshAgent;
  struct Impl;
  void Attach(NavMeshAgent& agent);
  void Detach(NavMeshAgent& agent);
  bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target);
  bool Warp(NavMeshAgent& agent, const glm::vec3& position);
  void ResetPath(NavMeshAgent& agent);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
