/*
 * Reduces a box or an upright cylinder on a transform to a flat world-space outline plus a bottom
 * and a top height. The navmesh build extrudes that outline into a prism, so tilt survives only in
 * what the corners contribute to it.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

void NavMeshObstacle::Reflect(Reflector& r) {
  r.Field("shape", shape);
  using namespace content_limits;
  r.Field("center", center, kCoordinate);
  r.Field("size", size, Limits{0, kMaxSize});
  r.Field("radius", radius, Limits{0, kMaxSize});
}

int NavMeshObstacle::WorldFootprint(glm::vec3* out, float& bottom, float& top) const {
  const Transform* t = transform();
  const glm::vec3 scale = glm::abs(t->lossyScale());
  if (shape == ObstacleShape::Circle) {
    const glm::vec3 c = t->TransformPoint(center);
    // The larger horizontal scale wins, so the outline stays a circle under uneven scaling: radius
    // 0.5 at scale (2, 1, 3) gives 1.5.
    const float r = radius * std::max(scale.x, scale.z);
    const float halfHeight = 0.5f * size.y * scale.y;
    bottom = c.y - halfHeight;
    top = c.y + halfHeight;
    for (int i = 0; i < kCircleSides; ++i) {
      // Counter-clockwise seen from above; the polygon's corners lie on the circle, so
      // its edges cut in by at most r * (1 - cos(pi / sides)), about 2 % at 16 sides.
      const float a = static_cast<float>(i) * 6.28318530718f / kCircleSides;
      out[i] = {c.x + r * std::cos(a), bottom, c.z + r * std::sin(a)};
    }
    return kCircleSides;
  }
  const glm::vec3 h = size * 0.5f;
  // Inverted start values make the first corner set both. All eight corners are needed because any
  // of them may be the lowest or highest once the object is rotated.
  bottom = 1e30f;
  top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p = t->TransformPoint(center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y,
                                                             i & 4 ? h.z : -h.z));
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  const glm::vec3 local[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
  for (int i = 0; i < 4; ++i) {
    out[i] = t->TransformPoint(center + local[i]);
    out[i].y = bottom;
  }
  return 4;
}

}  // namespace engine
