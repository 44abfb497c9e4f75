#include "engine/nav/NavMeshBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine::navbuild {
namespace {

// Bumped whenever the build pipeline changes what it produces, so old caches miss.
constexpr uint32_t kPipelineVersion = 3;

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace

uint64_t Fnv1a(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = seed;
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

void Geometry::AddFloorQuad(const float corners[12]) {
  const int base = static_cast<int>(verts.size() / 3);
  verts.insert(verts.end(), corners, corners + 12);
  // Both windings would rasterise alike; walkability is set per triangle below.
  const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  tris.insert(tris.end(), quad, quad + 6);
  walkable.push_back(1);
  walkable.push_back(1);
}

void Geometry::AddObstacle(const std::vector<float>& outline, float bottom, float top) {
  const int n = static_cast<int>(outline.size() / 3);
  if (n < 3) return;
  const int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < n; ++i) {
    verts.insert(verts.end(), {outline[i * 3], bottom, outline[i * 3 + 2]});
    verts.insert(verts.end(), {outline[i * 3], top, outline[i * 3 + 2]});
  }
  auto tri = [&](int a, int b, int c) {
    tris.insert(tris.end(), {base + a, base + b, base + c});
    walkable.push_back(0);
  };
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    tri(2 * i, 2 * j, 2 * j + 1);  // side wall
    tri(2 * i, 2 * j + 1, 2 * i + 1);
  }
  for (int i = 1; i + 1 < n; ++i) {
    tri(0, 2 * i, 2 * (i + 1));              // bottom fan
    tri(1, 2 * (i + 1) + 1, 2 * i + 1);      // top fan: the top is solid, never floor
  }
  carves.push_back(Carve{outline, bottom, top});
}

uint64_t Hash(const Geometry& g, const NavBuildSettings& s) {
  uint64_t h = Fnv1a(&kPipelineVersion, sizeof kPipelineVersion);
  h = Fnv1a(g.verts.data(), g.verts.size() * sizeof(float), h);
  h = Fnv1a(g.tris.data(), g.tris.size() * sizeof(int), h);
  h = Fnv1a(g.walkable.data(), g.walkable.size(), h);
  for (const Carve& c : g.carves) {
    h = Fnv1a(c.outline.data(), c.outline.size() * sizeof(float), h);
    h = Fnv1a(&c.bottom, sizeof c.bottom, h);
    h = Fnv1a(&c.top, sizeof c.top, h);
  }
  // Field by field: the struct's padding bytes are not part of the key.
  const float floats[] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                          s.agentMaxSlope, s.minRegionSize, s.mergeRegionSize, s.maxEdgeLength,
                          s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError};
  h = Fnv1a(floats, sizeof floats, h);
  const int ints[] = {s.maxVertsPerPoly, s.maxGridCells};
  return Fnv1a(ints, sizeof ints, h);
}

bool CheckGrid(const Geometry& g, const NavBuildSettings& s, std::string& error) {
  if (!std::all_of(g.verts.begin(), g.verts.end(), [](float v) { return std::isfinite(v); })) {
    error = "a floor or obstacle corner is not a finite position";
    return false;
  }
  if (g.verts.empty() || !(s.cellSize > 0)) return true;  // Build names these
  // The same bounds and padding as Build, counted in double: Recast's own count is an int,
  // which a floor of 1e9 m or an obstacle at 3e38 overflows, and a limit compared with it
  // would then pass a negative size.
  double lo[2] = {g.verts[0], g.verts[2]}, hi[2] = {g.verts[0], g.verts[2]};
  for (size_t i = 0; i + 2 < g.verts.size(); i += 3)
    for (int a = 0; a < 2; ++a) {
      lo[a] = std::min(lo[a], double(g.verts[i + 2 * a]));
      hi[a] = std::max(hi[a], double(g.verts[i + 2 * a]));
    }
  const double pad = (std::ceil(std::max(0.0f, s.agentRadius) / s.cellSize) + 1) * s.cellSize;
  const double cellsX = std::floor((hi[0] - lo[0] + 2 * pad) / s.cellSize + 0.5);
  const double cellsZ = std::floor((hi[1] - lo[1] + 2 * pad) / s.cellSize + 0.5);
  if (cellsX <= s.maxGridCells && cellsZ <= s.maxGridCells) return true;
  char size[64];
  std::snprintf(size, sizeof size, "%.0f x %.0f", cellsX, cellsZ);
  error = std::string("the floor and obstacles need a ") + size + " cell grid, more than the limit of " +
          std::to_string(s.maxGridCells) + " cells a side (raise cellSize or shrink the floor)";
  return false;
}

bool Build(const Geometry& g, const NavBuildSettings& s, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (g.tris.empty() || g.verts.empty()) {
    error = "no floor geometry";
    return false;
  }
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON) {
    error = "bad build settings (cell size, cell height and agent height must be positive, "
            "vertices per polygon 3 to 6)";
    return false;
  }
  if (!CheckGrid(g, s, error)) return false;
  rcContext ctx(false);
  const int nverts = static_cast<int>(g.verts.size() / 3);
  const int ntris = static_cast<int>(g.tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  cfg.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(rcSqr(s.mergeRegionSize / cfg.cs));
  cfg.maxVertsPerPoly = s.maxVertsPerPoly;
  // This Recast divides by the sample distance without checking it, so it never gets 0.
  cfg.detailSampleDist = cfg.cs * std::max(1.0f, s.detailSampleDistance);
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
  // A border of one radius around the floor so its outer edge is carved like any wall,
  // and head room above the highest floor.
  const float pad = static_cast<float>(cfg.walkableRadius + 1) * cfg.cs;
  cfg.bmin[0] -= pad;
  cfg.bmin[2] -= pad;
  cfg.bmax[0] += pad;
  cfg.bmax[2] += pad;
  // Half a cell of room under the lowest floor, so its height quantises to the middle of
  // a cell rather than a boundary, where rounding noise would pick either neighbour.
  const float halfCell = 0.5f * cfg.ch;
  cfg.bmin[1] -= halfCell;
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);  // fits: see CheckGrid

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  std::vector<unsigned char> areas(ntris);
  for (int i = 0; i < ntris; ++i) areas[i] = g.walkable[i] ? RC_WALKABLE_AREA : RC_NULL_AREA;
  for (int i = 0; i < ntris; ++i)
    if (areas[i] != RC_NULL_AREA) {
      // Steep floor quads are refused by slope. rcMarkWalkableTriangles would judge by
      // the normal, which flips with the winding; here either side facing up counts.
      const float* a = &g.verts[g.tris[i * 3] * 3];
      const float* b = &g.verts[g.tris[i * 3 + 1] * 3];
      const float* c = &g.verts[g.tris[i * 3 + 2] * 3];
      float e0[3], e1[3], n[3];
      rcVsub(e0, b, a);
      rcVsub(e1, c, a);
      rcVcross(n, e0, e1);
      rcVnormalize(n);
      const float limit = std::cos(cfg.walkableSlopeAngle / 180.0f * 3.14159265f);
      if (std::fabs(n[1]) <= limit) areas[i] = RC_NULL_AREA;
    }
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    error = "rasterising the floor failed";
    return false;
  }
  // No low-obstacle or ledge filters: they would make short obstacle tops walkable again
  // and eat the floor's outer rim. Spans under anything lower than the agent's height
  // (the floor under an obstacle) go.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "building the compact height field failed";
    return false;
  }
  solid.reset();
  // The obstacle footprints, from below the floor to their tops, so that even a flat
  // obstacle carves; marked before erosion so the agent radius is carved around them.
  for (const Carve& c : g.carves)
    rcMarkConvexPolyArea(&ctx, c.outline.data(), static_cast<int>(c.outline.size() / 3), c.bottom - s.agentMaxClimb,
                         c.top + cfg.ch, RC_NULL_AREA, *chf);
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    error = "carving the agent radius failed";
    return false;
  }
  // Watershed regions give the best polygons for open floors with scattered obstacles.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "building regions failed";
    return false;
  }
  ContoursPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "building contours failed";
    return false;
  }
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "building polygons failed (too many vertices for one tile?)";
    return false;
  }
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "building the detail mesh failed";
    return false;
  }
  if (pmesh->npolys == 0) {
    error = "nothing is walkable (is every floor covered by obstacles or too small for the agent?)";
    return false;
  }
  // Every walkable polygon gets flag 1, which the default query filter accepts.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  // Recast rounds a span's top up to the next cell boundary, half a cell above the
  // lowest floor; move the mesh down by that half so agents stand on the floor itself.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= halfCell;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= halfCell;
  params.bmax[1] -= halfCell;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "packing the navigation mesh failed (too many vertices or polygons for one tile)";
    return false;
  }
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace engine::navbuild
