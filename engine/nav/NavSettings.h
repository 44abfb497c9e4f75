#pragma once
// Build and crowd settings of the navigation module. Every build setting takes part in
// the cache key, so changing one rebuilds the mesh.
#include <cstdint>

namespace engine {

struct NavBuildSettings {
  float cellSize = 0.1f;           // metres per voxel on x/z: the carving precision
  float cellHeight = 0.05f;        // metres per voxel on y
  float agentRadius = 0.35f;       // walls and obstacles are carved back by this much
  float agentHeight = 2.0f;        // clearance an agent needs under anything overhead
  float agentMaxClimb = 0.3f;      // steps up to this height are walkable
  float agentMaxSlope = 45.0f;     // degrees
  float minRegionSize = 0.8f;      // metres; smaller isolated islands are dropped
  float mergeRegionSize = 2.0f;    // metres; regions smaller than this merge with neighbours
  float maxEdgeLength = 12.0f;     // metres; long boundary edges are split
  float maxSimplificationError = 1.3f;  // voxels a contour may stray from the real border
  int maxVertsPerPoly = 6;         // [Limit: 3..6]
  float detailSampleDistance = 6;  // cells between height samples  [Limit: >= 1]
  float detailSampleMaxError = 1;  // voxels of cellHeight
  // Grids beyond this many cells on a side are refused: they mean a runaway floor size
  // or a cell size typo, and would take seconds and hundreds of megabytes to build.
  int maxGridCells = 4096;
};

enum class AvoidanceQuality { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };

struct NavCrowdSettings {
  int maxAgents = 512;          // the crowd's pool, sized once per build
  float maxAgentRadius = 1.0f;  // agents wider than this are clamped
  // Gap (m) between two agents' radii within which a standing agent steps aside for one
  // that wants to walk into it.
  float yieldMargin = 0.5f;
};

}  // namespace engine
