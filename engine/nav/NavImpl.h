#pragma once
// Inside the navigation module: the Detour objects and the per-agent crowd logic. Only
// the module's own sources include this (it pulls in the Detour headers).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace engine {

struct Navigation::Impl {
  std::string cacheDir;
  NavBuildSettings build;
  NavCrowdSettings crowdSettings;
  BuildInfo info;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;

  // Connected part of the mesh each polygon belongs to (by polygon index in the tile):
  // a destination in another part is unreachable, and is moved to the nearest point of
  // the walker's own part.
  std::vector<int> islands;

  std::vector<Ref<NavMeshAgent>> attached;  // every enabled agent, placed or not
  std::vector<uint8_t> walkingBySlot;       // per crowd index: walker and stuck flags of this step
  int placed = 0;

  ~Impl() { FreeMesh(); }
  void FreeMesh();
  // Takes tile data (copied into Detour's allocator) and makes mesh, query and crowd.
  bool Install(const std::vector<uint8_t>& data, std::string& error);
  void ComputeIslands();
  class NearestInIsland;
  int IslandOf(dtPolyRef ref) const;
  // The point of `island` nearest to p, within widening boxes.
  bool NearestOnIsland(const glm::vec3& p, int island, dtPolyRef& ref, float out[3]) const;
  // Snaps `target` (SnapFar), then into the island of `from`.
  bool SnapReachable(const glm::vec3& target, dtPolyRef from, dtPolyRef& ref, float out[3]) const;

  // ---- agents (NavCrowd.cpp) -------------------------------------------------------
  bool Snap(const glm::vec3& p, const float halfExtents[3], dtPolyRef& ref, float out[3]) const;
  // Widening searches: a destination far off the mesh still finds its nearest point.
  bool SnapFar(const glm::vec3& p, dtPolyRef& ref, float out[3]) const;
  bool Place(NavMeshAgent& a);
  void Unplace(NavMeshAgent& a);
  void ClearPathState(NavMeshAgent& a);
  void SyncParams(NavMeshAgent& a, bool force);
  void IssueRequest(NavMeshAgent& a);
  void Teleport(NavMeshAgent& a, dtPolyRef ref, const float pos[3]);
  bool RequestDestination(NavMeshAgent& a, const glm::vec3& target);
  bool Warp(NavMeshAgent& a, const glm::vec3& position);
  void Step(float dt);
  void Settle(NavMeshAgent& a, float dt);
  void StepAside(NavMeshAgent& a, float dt);
  void WriteTransform(NavMeshAgent& a, float dt);
};

}  // namespace engine
