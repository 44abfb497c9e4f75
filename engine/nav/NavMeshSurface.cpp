#include "engine/nav/NavMeshSurface.h"

#include "engine/scene/GameObject.h"

namespace engine {

void NavMeshSurface::Reflect(Reflector& r) {
  r.Field("size", size);
  r.Field("center", center);
}

void NavMeshSurface::WorldCorners(glm::vec3 out[4]) const {
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 local[4] = {center + glm::vec3(-h.x, 0, -h.y), center + glm::vec3(h.x, 0, -h.y),
                              center + glm::vec3(h.x, 0, h.y), center + glm::vec3(-h.x, 0, h.y)};
  for (int i = 0; i < 4; ++i) out[i] = transform()->TransformPoint(local[i]);
}

}  // namespace engine
