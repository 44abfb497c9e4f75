#pragma once
// A walkable floor rectangle for the navigation mesh. The rectangle lies in its object's
// local x/z plane, centred on `center`, so the object's position gives the floor height
// and its yaw and scale turn and stretch the rectangle. Only active, enabled surfaces
// take part in a build.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface final : public Behaviour {
  ENGINE_COMPONENT(NavMeshSurface)

 public:
  glm::vec2 size{10.0f, 10.0f};  // metres along local x and local z  [Limit: > 0]
  glm::vec3 center{0.0f};        // local offset of the rectangle's centre

  void Reflect(Reflector& r) override;

  // The four world-space corners, in order around the rectangle.
  void WorldCorners(glm::vec3 out[4]) const;
};

}  // namespace engine
