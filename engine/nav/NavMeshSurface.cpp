#include "engine/nav/NavMeshSurface.h"

#include "engine/scene/GameObject.h"

namespace engine {

void NavMeshSurface::Reflect(Reflector& r) {
  using namespace content_limits;
  // Zero or below is left out of the build with a line; a floor past these is a typo.
  r.Field("size", size, Limits{0, kMaxSize});
  r.Field("center", center, kCoordinate);
}

void NavMeshSurface::WorldCorners(glm::vec3 out[4]) const {
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 local[4] = {center + glm::vec3(-h.x, 0, -h.y), center + glm::vec3(h.x, 0, -h.y),
                              center + glm::vec3(h.x, 0, h.y), center + glm::vec3(-h.x, 0, h.y)};
  for (int i = 0; i < 4; ++i) out[i] = transform()->TransformPoint(local[i]);
}

}  // namespace engine
