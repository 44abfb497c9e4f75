/*
 * Places a primitive in the world, computes its bounds and finds the Animator that poses it.
 * modelMatrix is the base for bounds, and neither includes the pose, so a swinging limb can reach
 * outside its box.
 */
#include "engine/graphics/MeshRenderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/PrimitiveMesh.h"
#include "engine/scene/GameObject.h"

namespace engine {

Bounds UnitCubeBounds(const glm::mat4& model) {
  // The centre moves with the matrix; the half extents are the absolute column sums of
  // its linear part, halved (the unit cube's corners are at +-0.5).
  Bounds b;
  b.center = glm::vec3(model[3]);
  // A unit cube turned 45 degrees about y gets 0.5 * (0.707 + 0.707) = 0.707 in x and z, and 0.5
  // in y.
  for (int axis = 0; axis < 3; ++axis)
    b.extents[axis] = 0.5f * (std::fabs(model[0][axis]) + std::fabs(model[1][axis]) + std::fabs(model[2][axis]));
  return b;
}

void MeshRenderer::Reflect(Reflector& r) {
  r.Field("primitive", primitive);
  r.Field("color", color);
  r.Field("material", material);
  r.Field("size", size);
  r.Field("offset", offset);
  r.Field("part", part);
}

void MeshRenderer::Awake() {
  if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f)) {
    Log::Error("MeshRenderer on '" + gameObject()->Path() + "': size must not be negative; using its absolute value");
    size = glm::abs(size);
  }
}

glm::mat4 MeshRenderer::modelMatrix() const {
  glm::mat4 m = transform()->localToWorldMatrix();
  // Vertices meet these steps in reverse, size first, so the offset is not scaled: with size 2 and
  // offset 1, a vertex at 0.5 lands at 2.
  m = glm::translate(m, offset);
  return glm::scale(m, size);
}

Bounds MeshRenderer::bounds() const {
  return UnitCubeBounds(glm::scale(modelMatrix(), 2.0f * PrimitiveHalfExtents(primitive)));
}

Animator* MeshRenderer::poseAnimator() {
  if (part == BodyPart::None) return nullptr;
  // The flag also remembers a search that found nothing. An Animator added later is noticed after
  // the next enable.
  if (!animatorSearched_) {
    animatorSearched_ = true;
    animator_ = gameObject()->GetComponentInParent<Animator>();
  }
  return animator_.Get();
}

void MeshRenderer::OnEnable() {
  animatorSearched_ = false;
  RenderList<MeshRenderer>::Add(this);
}

void MeshRenderer::OnDisable() { RenderList<MeshRenderer>::Remove(this); }
void MeshRenderer::OnDestroy() { RenderList<MeshRenderer>::Remove(this); }

}  // namespace engine
