#pragma once
// A static obstacle carved out of the navigation mesh: a box or an upright cylinder on its
// object's transform. Its footprint, grown by the agent radius of the build, is never
// walkable, and neither is its top. Changing it after the build has no effect until the
// next build.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

enum class ObstacleShape { Box = 0, Circle = 1 };
template <>
struct EnumNames<ObstacleShape> {
  static constexpr EnumEntry kEntries[] = {{"Box", 0}, {"Circle", 1}};
};

class NavMeshObstacle final : public Behaviour {
  ENGINE_COMPONENT(NavMeshObstacle)

 public:
  ObstacleShape shape = ObstacleShape::Box;
  glm::vec3 center{0.0f};     // local centre of the solid
  glm::vec3 size{1.0f};       // box extents along local x, y, z; a circle uses size.y as its height
  float radius = 0.5f;        // circle only, metres before scale  [Limit: > 0]

  void Reflect(Reflector& r) override;

  // The footprint outline in world space (4 corners for a box, kCircleSides for a circle),
  // and the world heights of the solid's bottom and top.
  static constexpr int kCircleSides = 16;
  int WorldFootprint(glm::vec3* out, float& bottom, float& top) const;
};

}  // namespace engine
