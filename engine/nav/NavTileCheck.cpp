#include "engine/nav/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>

namespace engine::navtile {
namespace {

constexpr uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// Every vertex lies in the tile's box (give or take a metre of rounding); far outside it,
// squared distances overflow and Detour's nearest-edge search finds no edge at all.
bool Inside(const std::vector<float>& v, const dtMeshHeader& h) {
  for (size_t i = 0; i < v.size(); ++i) {
    const size_t axis = i % 3;
    if (!(v[i] >= h.bmin[axis] - 1.0f && v[i] <= h.bmax[axis] + 1.0f)) return false;  // NaN fails too
  }
  return true;
}

bool Finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Out of the data into a typed array (an empty section has no array to copy into).
template <class T>
void Copy(std::vector<T>& out, const uint8_t* from) {
  if (!out.empty()) std::memcpy(out.data(), from, out.size() * sizeof(T));
}

bool Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

}  // namespace

bool Check(const std::vector<uint8_t>& data, std::string& reason) {
  const uint64_t size = data.size();
  if (size < sizeof(dtMeshHeader)) return Fail(reason, "shorter than a tile header");
  // Copied out: the vector's bytes carry no alignment promise for the structs.
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return Fail(reason, "not Detour tile data");
  if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || h.offMeshBase < 0)
    return Fail(reason, "a negative count in the tile header");
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return Fail(reason, "off-mesh links in the tile");
  // Detour chains the links into a free list ending at element maxLinkCount - 1.
  if (h.maxLinkCount < 1) return Fail(reason, "no room for links");
  if (h.detailMeshCount != h.polyCount) return Fail(reason, "a detail mesh count unlike the polygon count");
  constexpr float kFarthest = 1e7f;  // metres: a shop floor, with room to spare
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || std::fabs(h.bmin[0]) > kFarthest ||
      std::fabs(h.bmin[1]) > kFarthest || std::fabs(h.bmin[2]) > kFarthest || std::fabs(h.bmax[0]) > kFarthest ||
      std::fabs(h.bmax[1]) > kFarthest || std::fabs(h.bmax[2]) > kFarthest || !(h.bmin[0] < h.bmax[0]) ||
      !(h.bmin[2] < h.bmax[2]) || !(h.bmin[1] <= h.bmax[1]))
    return Fail(reason, "tile bounds that are not a box");
  if (!std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0) || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return Fail(reason, "tile settings that are not finite");

  // The layout dtNavMesh::addTile reads, section by section.
  const uint64_t headerSize = Align4(sizeof(dtMeshHeader));
  const uint64_t vertsSize = Align4(sizeof(float) * 3 * uint64_t(h.vertCount));
  const uint64_t polysSize = Align4(sizeof(dtPoly) * uint64_t(h.polyCount));
  const uint64_t linksSize = Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
  const uint64_t detailMeshesSize = Align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
  const uint64_t detailVertsSize = Align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
  const uint64_t detailTrisSize = Align4(4 * uint64_t(h.detailTriCount));
  const uint64_t bvTreeSize = Align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
  const uint64_t expected =
      headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvTreeSize;
  if (expected != size)
    return Fail(reason, "the tile header's counts need " + std::to_string(expected) + " bytes, the data holds " +
                            std::to_string(size));

  const uint8_t* at = data.data() + headerSize;
  std::vector<float> verts(size_t(h.vertCount) * 3);
  Copy(verts, at);
  at += vertsSize;
  std::vector<dtPoly> polys(size_t(h.polyCount));
  Copy(polys, at);
  at += polysSize + linksSize;
  std::vector<dtPolyDetail> details(size_t(h.detailMeshCount));
  Copy(details, at);
  at += detailMeshesSize;
  std::vector<float> detailVerts(size_t(h.detailVertCount) * 3);
  Copy(detailVerts, at);
  at += detailVertsSize;
  const uint8_t* detailTris = at;
  at += detailTrisSize;
  std::vector<dtBVNode> nodes(size_t(h.bvNodeCount));
  Copy(nodes, at);

  if (!Inside(verts, h) || !Inside(detailVerts, h)) return Fail(reason, "a vertex outside the tile's bounds");
  for (size_t i = 0; i < polys.size(); ++i) {
    const dtPoly& p = polys[i];
    const std::string where = "polygon " + std::to_string(i) + ": ";
    if (p.getType() != DT_POLYTYPE_GROUND) return Fail(reason, where + "not a ground polygon");
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return Fail(reason, where + std::to_string(p.vertCount) + " corners");
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount)
        return Fail(reason, where + "vertex " + std::to_string(p.verts[j]) + " of " + std::to_string(h.vertCount));
      // 0 is no neighbour, DT_EXT_LINK marks a portal to another tile; else index + 1.
      const unsigned short n = p.neis[j];
      if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h.polyCount)
        return Fail(reason, where + "neighbour " + std::to_string(n - 1) + " of " + std::to_string(h.polyCount));
    }
    // A detail triangle's corner is one of the polygon's (index below its corner count) or
    // one of the detail mesh's own vertices after them.
    const dtPolyDetail& d = details[i];
    // Detour takes a polygon's nearest point from its detail triangles: it needs one.
    if (d.triCount == 0) return Fail(reason, where + "no detail triangles");
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
      return Fail(reason, where + "its detail mesh lies outside the detail data");
    for (int t = 0; t < d.triCount; ++t) {
      const uint8_t* tri = detailTris + (uint64_t(d.triBase) + t) * 4;
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= p.vertCount + d.vertCount)
          return Fail(reason, where + "a detail triangle names corner " + std::to_string(tri[k]));
      // Detour measures an inner edge once, from its lower corner; a triangle naming one
      // corner twice may leave a polygon with no edge measured, and its nearest point null.
      if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
        return Fail(reason, where + "a detail triangle names a corner twice");
    }
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].i >= h.polyCount)  // a leaf names its polygon; inner nodes hold a negative skip
      return Fail(reason, "bounding volume " + std::to_string(i) + " names polygon " + std::to_string(nodes[i].i));
  return true;
}

}  // namespace engine::navtile
