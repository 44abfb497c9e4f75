#pragma once
// The Recast side of the navigation module: triangle soup in, Detour tile data out.
// Kept free of Recast types so the rest of the engine never sees its headers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavSettings.h"

namespace engine::navbuild {

// A convex prism whose spans become unwalkable before the agent radius is carved.
struct Carve {
  std::vector<float> outline;  // x, y, z per corner
  float bottom = 0.0f;
  float top = 0.0f;
};

struct Geometry {
  std::vector<float> verts;      // x, y, z per vertex, world space
  std::vector<int> tris;         // three vertex indices per triangle
  std::vector<uint8_t> walkable;  // per triangle: 1 floor, 0 obstacle solid
  std::vector<Carve> carves;

  void AddFloorQuad(const float corners[12]);
  // A closed prism over the outline (corners at `bottom`) up to `top`; none of it walkable.
  void AddObstacle(const std::vector<float>& outline, float bottom, float top);
};

// Content-and-settings key for the cache: any change in geometry or settings changes it.
uint64_t Hash(const Geometry& geometry, const NavBuildSettings& settings);

// Whether the geometry's bounds (padded as the build pads them) fit the grid limit; false
// with the reason when they do not or a corner is not finite.
bool CheckGrid(const Geometry& geometry, const NavBuildSettings& settings, std::string& error);

// Detour tile data (the format dtNavMesh::init takes) for one solo tile.
bool Build(const Geometry& geometry, const NavBuildSettings& settings, std::vector<uint8_t>& out,
           std::string& error);

uint64_t Fnv1a(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace engine::navbuild
