/*
 * Turns the sprite name from content into a shape and works out the quad's placement and bounding
 * box. Awake resolves the name into shape_, and SetSprite changes name and shape together, so
 * shape() needs no lookup by name. Enabling and disabling move the component in and out of the
 * shared RenderList.
 */
#include "engine/graphics/SpriteRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SpriteRenderer::Reflect(Reflector& r) {
  r.Field("mode", mode);
  r.Field("color", color);
  r.Field("size", size);
  r.Field("sprite", sprite);
  r.Field("sortingOrder", sortingOrder);
}

void SpriteRenderer::Awake() {
  if (!FindSpriteShape(sprite, shape_)) {
    Log::Error("SpriteRenderer on '" + gameObject()->Path() + "': unknown sprite '" + sprite +
               "' (known: " + std::string(SpriteShapeList()) + "); drawing a Square");
    shape_ = SpriteShape::Square;
  }
  if (!(size.x >= 0.0f && size.y >= 0.0f)) {
    Log::Error("SpriteRenderer on '" + gameObject()->Path() + "': size must not be negative; using its absolute value");
    size = glm::abs(size);
  }
}

void SpriteRenderer::SetSprite(std::string_view name) {
  // Looked up into a local, so an unknown name leaves both sprite and shape_ as they were.
  SpriteShape s;
  if (!FindSpriteShape(name, s)) {
    Log::Error("SpriteRenderer on '" + gameObject()->Path() + "': unknown sprite '" + std::string(name) +
               "' (known: " + std::string(SpriteShapeList()) + ")");
    return;
  }
  sprite = std::string(name);
  shape_ = s;
}

glm::mat4 SpriteRenderer::floorMatrix() const {
  // The size multiplies on the right, so it acts in local space before the object's own scale and
  // rotation.
  return glm::scale(transform()->localToWorldMatrix(), glm::vec3(size.x, 1.0f, size.y));
}

Bounds SpriteRenderer::bounds() const {
  if (mode == SpriteMode::Floor) return UnitCubeBounds(glm::scale(floorMatrix(), glm::vec3(1.0f, 0.0f, 1.0f)));
  glm::vec3 s = glm::abs(transform()->lossyScale());
  // A cube as wide as the quad's longer side: 1 x 2 at scale 1 gives a half extent of 1.
  float half = 0.5f * std::max(size.x * s.x, size.y * s.y);
  return Bounds{transform()->position(), glm::vec3(half)};
}

void SpriteRenderer::OnEnable() { RenderList<SpriteRenderer>::Add(this); }
void SpriteRenderer::OnDisable() { RenderList<SpriteRenderer>::Remove(this); }
// After OnDisable the slot is already -1 and Remove returns at once.
void SpriteRenderer::OnDestroy() { RenderList<SpriteRenderer>::Remove(this); }

}  // namespace engine
