/*
 * Works out the disc from the object's height above the floor, and lists the component in the
 * shared RenderList while it is enabled, which is where Enabled() finds it.
 */
#include "engine/graphics/BlobShadow.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

void BlobShadow::Reflect(Reflector& r) {
  r.Field("radius", radius);
  r.Field("opacity", opacity);
  r.Field("floorHeight", floorHeight);
  r.Field("fadeHeight", fadeHeight);
}

BlobShadow::Disc BlobShadow::disc() const {
  glm::vec3 p = transform()->position();
  Disc d;
  // Lifted a hair off the floor so it never fights the floor's own surface for depth.
  d.center = {p.x, floorHeight + 0.01f, p.z};
  float height = p.y - floorHeight;
  if (height < -0.05f || !(fadeHeight > 0.0f)) return d;
  // Runs from 0 at the floor to 1 at fadeHeight. With the default fields, a height of 1.5 gives
  // 0.5, so radius 0.3375 and opacity 0.175.
  float t = std::clamp(height / fadeHeight, 0.0f, 1.0f);
  d.radius = radius * (1.0f - 0.5f * t);
  d.opacity = std::clamp(opacity, 0.0f, 1.0f) * (1.0f - t);
  return d;
}

void BlobShadow::OnEnable() { RenderList<BlobShadow>::Add(this); }
void BlobShadow::OnDisable() { RenderList<BlobShadow>::Remove(this); }
void BlobShadow::OnDestroy() { RenderList<BlobShadow>::Remove(this); }

}  // namespace engine
