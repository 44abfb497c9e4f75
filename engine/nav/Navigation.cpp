/*
 * Owns the navigation mesh at run time: it gathers floors and obstacles from the scene, takes tile
 * data from the cache or a fresh build, and installs it as a Detour mesh, query and crowd. Those
 * three objects are replaced and freed together. Agents attach independently of them, so the list
 * of agents outlives any one mesh, and each install puts the attached agents on the new crowd.
 * Path and sampling queries snap their points to the mesh first, and a table of connected polygon
 * islands steers a target to ground the start can reach. Without a mesh the queries return false.
 */
#include "engine/nav/Navigation.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/nav/NavCache.h"
#include "engine/nav/NavImpl.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTileCheck.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Three %g floats take at most 12 characters each, so the text stays well inside the 96 bytes.
std::string Describe(const glm::vec3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
  return text;
}

// Surfaces and obstacles under `roots` that take part in a build, with bad ones named in
// the log and left out. A detached tree (a scene checked before play) has no running
// behaviours: what would run takes part, and nothing is logged.
int GatherGeometry(const std::vector<GameObject*>& roots, bool detached, navbuild::Geometry& geometry,
                   int& obstacleCount, int& declaredSurfaces) {
  std::vector<NavMeshSurface*> surfaces;
  std::vector<NavMeshObstacle*> obstacles;
  for (GameObject* root : roots) {
    root->GetComponentsInChildren(surfaces);
    root->GetComponentsInChildren(obstacles);
  }
  auto takesPart = [detached](const Behaviour* b) {
    return detached ? b->enabled() && b->gameObject()->activeInHierarchy() : b->isActiveAndEnabled();
  };
  // Counts every surface found, disabled ones included, whereas the return value counts only those
  // added. Build compares the two to tell a scene with no floor from one whose floors are all
  // unusable.
  declaredSurfaces = static_cast<int>(surfaces.size());
  int surfaceCount = 0;
  for (NavMeshSurface* s : surfaces) {
    if (!takesPart(s)) continue;
    // Written as !(x > 0) rather than x <= 0 so that NaN is rejected as well; infinity passes that
    // test and needs the isfinite calls.
    if (!(s->size.x > 0) || !(s->size.y > 0) || !std::isfinite(s->size.x) || !std::isfinite(s->size.y)) {
      if (!detached)
        Log::Error("NavMeshSurface on " + s->gameObject()->Path() + ": size must be positive, got " +
                   std::to_string(s->size.x) + " x " + std::to_string(s->size.y) + "; left out of the navmesh");
      continue;
    }
    glm::vec3 corners[4];
    s->WorldCorners(corners);
    float flat[12];
    for (int i = 0; i < 4; ++i) std::memcpy(&flat[i * 3], &corners[i], sizeof(float) * 3);
    geometry.AddFloorQuad(flat);
    ++surfaceCount;
  }
  obstacleCount = 0;
  for (NavMeshObstacle* o : obstacles) {
    if (!takesPart(o)) continue;
    const bool circle = o->shape == ObstacleShape::Circle;
    // A circle is judged by its radius and size.y only, since WorldFootprint ignores size.x and
    // size.z for it. A zero size.x is therefore fine on a circle but leaves a box out.
    const bool sizeOk = circle
                            ? (o->radius > 0 && std::isfinite(o->radius) && o->size.y > 0 && std::isfinite(o->size.y))
                            : (Finite(o->size) && o->size.x > 0 && o->size.y > 0 && o->size.z > 0);
    if (!sizeOk) {
      if (!detached)
        Log::Error("NavMeshObstacle on " + o->gameObject()->Path() +
                   (circle ? ": radius and size.y (height) must be positive, got radius " + std::to_string(o->radius) +
                                 ", height " + std::to_string(o->size.y)
                           : ": size must be positive on every axis, got " + Describe(o->size)) +
                   "; left out of the navmesh");
      continue;
    }
    // Sized for the circle, the larger of the two outlines; a box fills four entries, and n says
    // how many are valid.
    glm::vec3 outline[NavMeshObstacle::kCircleSides];
    float bottom = 0, top = 0;
    const int n = o->WorldFootprint(outline, bottom, top);
    std::vector<float> flat(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) std::memcpy(&flat[i * 3], &outline[i], sizeof(float) * 3);
    geometry.AddObstacle(flat, bottom, top);
    ++obstacleCount;
  }
  return surfaceCount;
}

}  // namespace

// ---- the Detour objects ---------------------------------------------------------------

void Navigation::Impl::FreeMesh() {
  // The crowd and the query hold pointers into the mesh, so the mesh goes last. Detour's free
  // functions accept null, which makes this fine to call with nothing installed, and the nulls
  // written afterwards are what hasMesh and the queries test.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  crowd = nullptr;
  query = nullptr;
  mesh = nullptr;
}

// Builds the new mesh, query and crowd completely before touching the current ones. Every failure
// returns before the swap, so the old mesh and its agents are left as they were; a caller that
// wants them gone must call Clear itself.
bool Navigation::Impl::Install(const std::vector<uint8_t>& data, std::string& error) {
  if (!navtile::Check(data, error)) {
    error = "the tile data is not a valid navmesh: " + error;
    return false;
  }
  // DT_TILE_FREE_DATA below hands this buffer to the mesh, which releases it with dtFree, so it
  // has to come from dtAlloc and cannot be the vector's own memory.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) {
    error = "out of memory";
    return false;
  }
  std::memcpy(copy, data.data(), data.size());
  dtNavMesh* newMesh = dtAllocNavMesh();
  if (!newMesh || dtStatusFailed(newMesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFreeNavMesh(newMesh);  // a failed init never took ownership of the data
    dtFree(copy);
    error = "the tile data is not a valid navmesh";
    return false;
  }
  dtNavMeshQuery* newQuery = dtAllocNavMeshQuery();
  dtCrowd* newCrowd = dtAllocCrowd();
  const int maxAgents = std::max(1, crowdSettings.maxAgents);
  if (!newQuery || dtStatusFailed(newQuery->init(newMesh, 2048)) || !newCrowd ||
      !newCrowd->init(maxAgents, std::max(0.1f, crowdSettings.maxAgentRadius), newMesh)) {
    // The mesh owns the tile copy by now, so freeing the mesh frees the data too; a separate
    // dtFree here would release it twice.
    dtFreeCrowd(newCrowd);
    dtFreeNavMeshQuery(newQuery);
    dtFreeNavMesh(newMesh);
    error = "out of memory for the crowd";
    return false;
  }
  // Avoidance presets by rising quality (and cost): adaptive sampling divisions, rings
  // and refinement depth. Slot k serves AvoidanceQuality k + 1.
  const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    // Starts from the crowd's own parameters and changes four of them, so the remaining ones keep
    // Detour's defaults.
    dtObstacleAvoidanceParams p = *newCrowd->getObstacleAvoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = presets[i][0];
    p.adaptiveRings = presets[i][1];
    p.adaptiveDepth = presets[i][2];
    newCrowd->setObstacleAvoidanceParams(i, &p);
  }

  // Agents of the old mesh are placed again on the new one, and walkers plan again.
  for (const Ref<NavMeshAgent>& ref : attached)
    if (NavMeshAgent* a = ref.Get()) {
      // The index names a slot in the old crowd and means nothing in the new one. The destination
      // itself is kept, and requestQueued_ marks that a path to it has to be asked for again.
      a->crowdIndex_ = -1;
      if (a->hasDestination_ && (a->motion_ == NavMeshAgent::Motion::Walking || a->pathPending_))
        a->requestQueued_ = true;
      a->lastPlaceTry_ = glm::vec3(1e30f);
    }
  placed = 0;
  FreeMesh();
  mesh = newMesh;
  query = newQuery;
  crowd = newCrowd;
  // One entry per crowd slot, sized with the same clamped maxAgents the crowd was initialised
  // with, so any valid crowd index fits.
  walkingBySlot.assign(static_cast<size_t>(maxAgents), 0);
  // Reads `mesh`, so it must follow the swap. Agents are placed last, once the mesh, query, crowd,
  // slot table and islands all belong to the same build.
  ComputeIslands();
  for (const Ref<NavMeshAgent>& ref : attached)
    if (NavMeshAgent* a = ref.Get()) Place(*a);
  return true;
}

// Flood-fills the polygon links and gives each connected group a number. With polygons 0 and 1
// linked and 2 on its own, the table becomes 0, 0, 1. Only tile 0 is read because the build makes
// a single tile, which also lets a polygon index alone serve as the key.
void Navigation::Impl::ComputeIslands() {
  islands.clear();
  // The cast selects the const overload of getTile, the one Detour makes public.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(0);
  if (!tile || !tile->header) return;
  const int n = tile->header->polyCount;
  islands.assign(static_cast<size_t>(n), -1);
  std::vector<int> stack;
  int next = 0;
  for (int start = 0; start < n; ++start) {
    if (islands[start] >= 0) continue;
    // Numbered when pushed, not when popped, so a polygon reached from several neighbours enters
    // the stack once and the loop ends.
    islands[start] = next;
    stack.push_back(start);
    while (!stack.empty()) {
      const dtPoly& poly = tile->polys[stack.back()];
      stack.pop_back();
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const int other = static_cast<int>(mesh->decodePolyIdPoly(tile->links[l].ref));
        if (other >= 0 && other < n && islands[other] < 0) {
          islands[other] = next;
          stack.push_back(other);
        }
      }
    }
    ++next;
  }
}

int Navigation::Impl::IslandOf(dtPolyRef ref) const {
  // FreeMesh leaves the island table filled, so the mesh test is what keeps stale numbers from
  // being returned. -1 also covers a null reference and an index beyond the table.
  if (!mesh || ref == 0) return -1;
  const unsigned int i = mesh->decodePolyIdPoly(ref);
  return i < islands.size() ? islands[i] : -1;
}

// Keeps the nearest point of one island's polygons among those a box query visits.
class Navigation::Impl::NearestInIsland final : public dtPolyQuery {
 public:
  // Keeps the pointer `p` and the Impl reference without copying, so both must outlive the query
  // that uses this object.
  NearestInIsland(const Impl& impl, const float* p, int island) : impl_(impl), p_(p), island_(island) {}
  // Detour may call this several times for one query, in batches, so the best result is kept in
  // members across calls. Distances are squared, which is enough for comparing them, and on a tie
  // the first polygon found stays.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      if (impl_.IslandOf(refs[i]) != island_) continue;
      float q[3];
      if (dtStatusFailed(impl_.query->closestPointOnPoly(refs[i], p_, q, nullptr))) continue;
      const float d = dtVdistSqr(q, p_);
      if (d < bestDistance) {
        bestDistance = d;
        best = refs[i];
        dtVcopy(point, q);
      }
    }
  }
  dtPolyRef best = 0;
  float bestDistance = 1e30f;
  float point[3] = {0, 0, 0};

 private:
  const Impl& impl_;
  const float* p_;
  int island_;
};

bool Navigation::Impl::NearestOnIsland(const glm::vec3& p, int island, dtPolyRef& ref, float out[3]) const {
  const float pos[3] = {p.x, p.y, p.z};
  // Small boxes come first so that the usual nearby case visits few polygons. An island whose
  // polygons' bounds begin 7 m away along x is missed at 2 and found at 10. The vertical reach
  // never drops below the agent's height. Nothing in the 250 m box means false, with `ref` and
  // `out` untouched.
  for (float reach : {2.0f, 10.0f, 50.0f, 250.0f}) {
    const float ext[3] = {reach, std::max(reach, build.agentHeight), reach};
    NearestInIsland nearest(*this, pos, island);
    query->queryPolygons(pos, ext, &filter, &nearest);
    if (nearest.best) {
      ref = nearest.best;
      dtVcopy(out, nearest.point);
      return true;
    }
  }
  return false;
}

// Prefers a point that can be walked to over the nearest one. If the target snaps to a platform
// cut off from `from`, the result moves to the closest point found on the island of `from`. When
// that island is unknown or has nothing in range, the plain nearest point stands, so true does not
// promise that the target is reachable.
bool Navigation::Impl::SnapReachable(const glm::vec3& target, dtPolyRef from, dtPolyRef& ref, float out[3]) const {
  if (!SnapFar(target, ref, out)) return false;
  const int home = IslandOf(from);
  if (home < 0 || IslandOf(ref) == home) return true;
  dtPolyRef reachable = 0;
  float point[3];
  if (!NearestOnIsland(target, home, reachable, point)) return true;  // keep the plain nearest point
  ref = reachable;
  dtVcopy(out, point);
  return true;
}

// ---- the module -------------------------------------------------------------------------

Navigation::Navigation(std::string cacheDir, NavBuildSettings build, NavCrowdSettings crowd)
    : impl_(std::make_unique<Impl>()) {
  impl_->cacheDir = std::move(cacheDir);
  impl_->build = build;
  impl_->crowdSettings = crowd;
  // The clamp keeps a zero or negative maxAgents from turning into a huge size_t.
  impl_->attached.reserve(static_cast<size_t>(std::max(1, crowd.maxAgents)));
}

Navigation::~Navigation() {
  // Agents outliving the module (they should not: the world destroys objects first)
  // must not call back into it.
  for (const Ref<NavMeshAgent>& ref : impl_->attached)
    if (NavMeshAgent* a = ref.Get()) {
      a->nav_ = nullptr;
      a->attachIndex_ = -1;
      a->crowdIndex_ = -1;
    }
}

// Returns true with a new mesh installed and `info` filled in, or false with no mesh at all: both
// failure exits go through Clear, so a mesh of an earlier floor is never kept for a scene it does
// not match.
bool Navigation::Build(World& world) {
  const auto start = std::chrono::steady_clock::now();
  Impl& m = *impl_;
  navbuild::Geometry geometry;
  int obstacles = 0, declared = 0;
  const int surfaces = GatherGeometry(world.roots(), false, geometry, obstacles, declared);
  if (surfaces == 0) {
    // A scene with nothing that walks and no floor (a splash screen, a menu) needs no mesh;
    // agents with no floor, or floors that are all unusable, are a content fault.
    if (declared > 0 || !m.attached.empty())
      Log::Error("Navigation: the scene has no usable NavMeshSurface, so nothing can walk");
    Clear();
    return false;
  }
  const uint64_t key = navbuild::Hash(geometry, m.build);
  // An empty cache directory turns caching off: the path stays empty, and both the read and the
  // write below are skipped.
  const std::string cacheFile = m.cacheDir.empty() ? std::string() : navcache::PathFor(m.cacheDir, key);

  std::vector<uint8_t> data;
  bool fromCache = false;
  std::string error;
  if (!cacheFile.empty()) {
    std::string reason;
    switch (navcache::Read(cacheFile, key, data, reason)) {
      case navcache::ReadResult::Loaded:
        // A file that reads well can still hold a tile that Install refuses. fromCache then stays
        // false and control falls through to the full build, just as for a missing or corrupt
        // file.
        fromCache = m.Install(data, reason);
        if (!fromCache)
          Log::Warning("Navigation: cache file " + cacheFile + " is corrupt (" + reason + "); rebuilding it");
        break;
      case navcache::ReadResult::Corrupt:
        Log::Warning("Navigation: cache file " + cacheFile + " is corrupt (" + reason + "); rebuilding it");
        break;
      case navcache::ReadResult::Missing:
        break;
    }
  }
  if (!fromCache) {
    if (!navbuild::Build(geometry, m.build, data, error) || !m.Install(data, error)) {
      Log::Error("Navigation: building the navmesh failed: " + error);
      Clear();
      return false;
    }
    // Written only after Install has accepted the data, so a tile that was refused never reaches
    // the cache. A failed write costs a rebuild next time and is no reason to fail this one.
    if (!cacheFile.empty() && !navcache::Write(cacheFile, key, data, error))
      Log::Warning("Navigation: the navmesh was built but not cached: " + error);
  }

  BuildInfo& info = m.info;
  info.fromCache = fromCache;
  info.key = key;
  info.dataChecksum = navbuild::Fnv1a(data.data(), data.size());
  info.dataBytes = data.size();
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh)->getTile(0);
  info.polygons = tile && tile->header ? tile->header->polyCount : 0;
  info.surfaces = surfaces;
  info.obstacles = obstacles;
  info.cacheFile = cacheFile;
  info.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// Drops the mesh but keeps the agents attached. Those that were walking or waiting for a path get
// requestQueued_ set, so their destination survives until a later mesh, while their velocity goes
// to zero because no crowd moves them meanwhile.
void Navigation::Clear() {
  Impl& m = *impl_;
  for (const Ref<NavMeshAgent>& ref : m.attached)
    if (NavMeshAgent* a = ref.Get()) {
      a->crowdIndex_ = -1;
      if (a->hasDestination_ && (a->motion_ == NavMeshAgent::Motion::Walking || a->pathPending_))
        a->requestQueued_ = true;
      a->velocity_ = glm::vec3(0.0f);
      a->lastPlaceTry_ = glm::vec3(1e30f);
    }
  m.placed = 0;
  m.FreeMesh();
  m.info = BuildInfo{};
}

// Runs on a tree that need not be playing, and neither logs nor builds. A scene without usable
// floors passes here, since Build reports that case itself; false means only that the grid check
// failed, with the reason in `error`.
bool Navigation::CheckScene(const std::vector<GameObject*>& roots, std::string& error) const {
  navbuild::Geometry geometry;
  int obstacles = 0, declared = 0;
  if (GatherGeometry(roots, true, geometry, obstacles, declared) == 0) return true;  // Build says so
  if (navbuild::CheckGrid(geometry, impl_->build, error)) return true;
  error = "the navmesh cannot be built: " + error;
  return false;
}

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
const Navigation::BuildInfo& Navigation::lastBuild() const { return impl_->info; }
const NavBuildSettings& Navigation::buildSettings() const { return impl_->build; }
int Navigation::placedAgentCount() const { return impl_->placed; }

bool Navigation::SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const {
  // The negated comparison turns away NaN along with zero and negative distances. `out` is written
  // on success only.
  if (!impl_->query || !Finite(p) || !(maxDistance > 0)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (!impl_->Snap(p, ext, ref, nearest)) return false;
  out = {nearest[0], nearest[1], nearest[2]};
  return true;
}

bool Navigation::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
  // Cleared before any test, so a failed call leaves an empty list and not the corners of an
  // earlier path.
  corners.clear();
  const Impl& m = *impl_;
  if (!m.query || !Finite(from) || !Finite(to)) return false;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  const float ext[3] = {2.0f, m.build.agentHeight, 2.0f};
  // The start must lie near the mesh, within 2 m sideways and one agent height vertically. The
  // target goes through SnapReachable, which needs the start's polygon to know which island to
  // prefer.
  if (!m.Snap(from, ext, startRef, start) || !m.SnapReachable(to, startRef, endRef, end)) return false;
  constexpr int kMaxPolys = 512;
  std::vector<dtPolyRef> polys(kMaxPolys);
  int npolys = 0;
  if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &m.filter, polys.data(), &npolys, kMaxPolys)) ||
      npolys == 0)
    return false;
  // The end is on the start's island, so a path short of it only means a very long one.
  if (polys[npolys - 1] != endRef) m.query->closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
  // Three floats per corner. If the path stopped short, `end` has by now been moved onto the last
  // polygon reached, so the corners finish inside the corridor.
  std::vector<float> straight(kMaxPolys * 3);
  int nstraight = 0;
  if (dtStatusFailed(m.query->findStraightPath(start, end, polys.data(), npolys, straight.data(), nullptr, nullptr,
                                               &nstraight, kMaxPolys)))
    return false;
  for (int i = 0; i < nstraight; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return true;
}

void Navigation::FixedStep(World&, float dt) { impl_->Step(dt); }

void Navigation::SceneUnloading(World&) {
  // The next scene brings its own floor; agents of persistent objects wait for it.
  Clear();
}

// The result can be ignored because Build logs its own failures and leaves a cleared module
// behind.
void Navigation::SceneLoaded(World& world) { Build(world); }

void Navigation::Attach(NavMeshAgent& a) {
  Impl& m = *impl_;
  // The agent remembers its place in the list so that Detach need not search for it. With no crowd
  // yet it simply waits, and the next Install places it.
  a.attachIndex_ = static_cast<int>(m.attached.size());
  m.attached.emplace_back(&a);
  if (m.crowd) m.Place(a);
}

void Navigation::Detach(NavMeshAgent& a) {
  Impl& m = *impl_;
  m.Unplace(a);
  m.ClearPathState(a);
  const int i = a.attachIndex_;
  if (i >= 0 && i < static_cast<int>(m.attached.size())) {
    // Fills the gap with the last entry instead of shifting the rest. Detaching index 1 of four
    // moves the agent at 3 to 1 and updates its attachIndex_. If the detached agent was itself the
    // last, i equals the new size and there is nothing to update.
    m.attached[i] = m.attached.back();
    m.attached.pop_back();
    if (i < static_cast<int>(m.attached.size()))
      if (NavMeshAgent* moved = m.attached[i].Get()) moved->attachIndex_ = i;
  }
  a.attachIndex_ = -1;
}

bool Navigation::RequestDestination(NavMeshAgent& a, const glm::vec3& target) {
  return impl_->RequestDestination(a, target);
}
bool Navigation::Warp(NavMeshAgent& a, const glm::vec3& position) { return impl_->Warp(a, position); }
void Navigation::ResetPath(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (m.crowd && a.crowdIndex_ >= 0) {
    // Dropping the target alone would let the agent coast to a halt, so its current,
    // avoidance-adjusted and desired velocities are zeroed as well.
    m.crowd->resetMoveTarget(a.crowdIndex_);
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }
  // Done even without a crowd slot, so an agent still waiting for a mesh forgets its destination
  // too.
  m.ClearPathState(a);
  if (a.crowdIndex_ >= 0) m.SyncParams(a, false);
}

}  // namespace engine
