#include "engine/graphics/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

void Light::Reflect(Reflector& r) {
  r.Field("direction", direction);
  r.Field("color", color);
  r.Field("intensity", intensity);
  r.Field("ambient", ambient);
  r.Field("shadowStrength", shadowStrength);
  r.Field("shadowDistance", shadowDistance);
  r.Field("shadowHeight", shadowHeight);
}

glm::vec3 Light::normalizedDirection() const {
  float len = glm::length(direction);
  if (!(len > 1e-6f) || !std::isfinite(len)) return {0.0f, -1.0f, 0.0f};
  return direction / len;
}

glm::vec3 Light::Shade(const glm::vec3& normal) const {
  float lambert = std::max(0.0f, glm::dot(normal, -normalizedDirection()));
  return glm::vec3(color.r, color.g, color.b) * (ambient + intensity * lambert);
}

Light* Light::Main(const World& world) {
  // Swap-removal reorders the list, so "first" is the earliest-woken among those of this
  // world still enabled: pick the one with the lowest object id to stay stable.
  Light* best = nullptr;
  for (Light* l : RenderList<Light>::All())
    if (l->world() == &world && (!best || l->id().index < best->id().index)) best = l;
  return best;
}

void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }
void Light::OnDestroy() { RenderList<Light>::Remove(this); }

}  // namespace engine
