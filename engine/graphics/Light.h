#pragma once
// The scene's sun: one directional light. Surfaces facing against `direction` get
// `color` x `intensity`; every surface gets `ambient` x `color` so nothing goes black.
// The first enabled Light of a world lights it; further ones are ignored.
// With `shadowStrength` above 0 it casts real shadows (a shadow map over the floor the
// camera sees, out to `shadowDistance` from the camera and up to `shadowHeight`): a surface
// the sun cannot reach loses that share of the sun's light.
#include <glm/glm.hpp>
#include <span>

#include "engine/graphics/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

class Light final : public Behaviour {
  ENGINE_COMPONENT(Light)

 public:
  // ---- content ------------------------------------------------------------------------
  glm::vec3 direction{-0.35f, -1.0f, 0.45f};  // where the light travels, world space
  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 0.75f;
  float ambient = 0.45f;
  float shadowStrength = 0.0f;  // 0..1
  float shadowDistance = 90.0f;
  float shadowHeight = 4.0f;

  void Reflect(Reflector& r) override;

  // `direction` normalised; straight down when it is zero or not finite.
  glm::vec3 normalizedDirection() const;
  // Brightness of a surface with this (unit) normal: ambient + intensity x the cosine
  // towards the light, per colour channel.
  glm::vec3 Shade(const glm::vec3& normal) const;

  // The light of `world`: its first enabled Light, or nullptr.
  static Light* Main(const World& world);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<Light>;
  RenderSlot renderSlot_;
};

}  // namespace engine
