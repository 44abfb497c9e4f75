/*
 * Holds a line's points and edits them by index, with bounds checks on both reads and writes.
 * WorldPoint reads through GetPosition and then applies the object's transform if the points are
 * local. Enabling puts the line on the shared render list; disabling or destroying takes it off.
 */
#include "engine/graphics/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void LineRenderer::Reflect(Reflector& r) {
  r.Field("points", points);
  r.Field("useWorldSpace", useWorldSpace);
  r.Field("startWidth", startWidth);
  r.Field("endWidth", endWidth);
  r.Field("color", color);
  r.Field("alignment", alignment);
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) count = 0;
  glm::vec3 fill = points.empty() ? glm::vec3(0.0f) : points.back();
  // Going from 2 points to 4 makes points 2 and 3 copies of point 1, so the line keeps its shape
  // until SetPosition moves them.
  points.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + (gameObject() ? gameObject()->Path() : std::string("?")) + "': point " +
               std::to_string(index) + " is outside its " + std::to_string(positionCount()) + " points");
    return;
  }
  points[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return points[static_cast<size_t>(index)];
}

glm::vec3 LineRenderer::WorldPoint(int index) const {
  // A bad index yields zero here, which for a local line becomes the object's own position.
  glm::vec3 p = GetPosition(index);
  return useWorldSpace || !transform() ? p : transform()->TransformPoint(p);
}

void LineRenderer::OnEnable() { RenderList<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { RenderList<LineRenderer>::Remove(this); }
void LineRenderer::OnDestroy() { RenderList<LineRenderer>::Remove(this); }

}  // namespace engine
