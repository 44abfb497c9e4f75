/*
 * Turns a camera's fields and its object's pose into view and projection matrices, and converts
 * points between world, viewport and screen space with them. World to screen goes through the
 * matrices; the way back scales the view's half extents at the given depth, so both directions
 * must clamp the fields alike. Enabling and disabling keep a process-wide list that the main
 * camera lookup scans. Matrices are rebuilt on every call, so field or pose changes show at once.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Enabled cameras of every world, in the order they were enabled. A handful at most, so a
// scan beats anything cleverer; handles keep a destroyed camera from being returned.
std::vector<Ref<Camera>>& EnabledCameras() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

// Fields can change after Awake has checked them, so these floors are applied again at each use; a
// zero height or depth range would make the projection divide by zero.
constexpr float kMinOrthographicSize = 1e-4f;
constexpr float kMinDepthRange = 1e-4f;

// A perspective projection divides by depth; keep it away from 0 at the eye itself.
float SafeW(float w) {
  constexpr float kEpsilon = 1e-6f;
  if (std::fabs(w) >= kEpsilon) return w;
  return w < 0.0f ? -kEpsilon : kEpsilon;
}

}  // namespace

// From height 10 with direction.y -0.5, the plane at 0 gives t = (0 - 10) / -0.5 = 20. A negative
// t means the plane is behind the origin. hit is written only when the result is true.
bool Ray::IntersectHorizontalPlane(float y, glm::vec3& hit) const {
  if (std::fabs(direction.y) < 1e-8f) return false;
  float t = (y - origin.y) / direction.y;
  if (t < 0.0f) return false;
  hit = GetPoint(t);
  return true;
}

void Camera::Reflect(Reflector& r) {
  r.Field("orthographic", orthographic);
  r.Field("orthographicSize", orthographicSize);
  r.Field("fieldOfView", fieldOfView);
  r.Field("nearClipPlane", nearClipPlane);
  r.Field("farClipPlane", farClipPlane);
  r.Field("backgroundColor", backgroundColor);
}

// The tests are written as negated "in range" checks so that NaN, which fails every comparison, is
// replaced too. The far plane comes last because it is measured against the near plane after its
// repair. An orthographic camera may keep a near plane of 0 or below.
void Camera::Awake() {
  const std::string where = "Camera on '" + gameObject()->Path() + "': ";
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
    Log::Error(where + "fieldOfView " + std::to_string(fieldOfView) + " must be between 0 and 180; using 60");
    fieldOfView = 60.0f;
  }
  if (!(orthographicSize > 0.0f)) {
    Log::Error(where + "orthographicSize " + std::to_string(orthographicSize) + " must be above 0; using 5");
    orthographicSize = 5.0f;
  }
  if (!orthographic && !(nearClipPlane > 0.0f)) {
    Log::Error(where + "nearClipPlane " + std::to_string(nearClipPlane) +
               " must be above 0 for a perspective camera; using 0.3");
    nearClipPlane = 0.3f;
  }
  if (!(farClipPlane > nearClipPlane)) {
    Log::Error(where + "farClipPlane " + std::to_string(farClipPlane) + " must be beyond nearClipPlane " +
               std::to_string(nearClipPlane) + "; using near + 1000");
    farClipPlane = nearClipPlane + 1000.0f;
  }
}

void Camera::OnEnable() {
  auto& cameras = EnabledCameras();
  // Drops cameras destroyed since the last change, so dead handles don't pile up.
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  cameras.emplace_back(this);
}

void Camera::OnDisable() {
  Ref<Camera> self(this);
  std::erase_if(EnabledCameras(), [&](const Ref<Camera>& c) { return c == self || !c; });
}

// The list is shared by all worlds, hence the world comparison. With two matching cameras the one
// enabled first wins; disabling and re-enabling it moves it behind the other.
Camera* Camera::Main(const World& world) {
  for (const Ref<Camera>& ref : EnabledCameras()) {
    Camera* c = ref.Get();
    if (c && c->world() == &world && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

// ---- screen ----------------------------------------------------------------------------

glm::vec2 Camera::screenSize() const {
  const World* w = world();
  return w ? Input::ScreenSizeOf(*w)
           : glm::vec2(static_cast<float>(Input::kDefaultScreenWidth), static_cast<float>(Input::kDefaultScreenHeight));
}

float Camera::aspect() const {
  glm::vec2 s = screenSize();
  return s.y > 0.0f ? s.x / s.y : 1.0f;
}

// On a 960 pixel high screen, a touch at y 100 becomes 860.
glm::vec2 Camera::TouchToScreenPoint(glm::vec2 touchPosition) const {
  return {touchPosition.x, screenSize().y - touchPosition.y};
}

// ---- matrices --------------------------------------------------------------------------

glm::mat4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  // With scale left out, lengths in eye space equal world lengths, which the z of projected points
  // relies on.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // The camera looks along its +Z; OpenGL's eye looks along -Z.
  return pose * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  if (!(aspectRatio > 0.0f)) aspectRatio = 1.0f;
  const float nearZ = nearClipPlane;
  const float farZ = std::max(farClipPlane, nearZ + kMinDepthRange);
  if (orthographic) {
    const float h = std::max(orthographicSize, kMinOrthographicSize);
    const float w = h * aspectRatio;
    return glm::ortho(-w, w, -h, h, nearZ, farZ);
  }
  const float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
  return glm::perspective(glm::radians(fov), aspectRatio, std::max(nearZ, kMinDepthRange), farZ);
}

// Half the width and height of the view at a distance. With a 60 degree field at distance 10, h =
// 10 * tan(30) = 5.77, and an aspect of 0.5 makes the half width 2.89. An orthographic view has
// the same extents at every distance.
glm::vec2 Camera::HalfExtentsAt(float distance, float aspectRatio) const {
  const float h = orthographic ? std::max(orthographicSize, kMinOrthographicSize)
                               : distance * std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.9f)) * 0.5f);
  return {h * aspectRatio, h};
}

// ---- projections -----------------------------------------------------------------------

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& worldPoint) const {
  const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(worldPoint, 1.0f);
  const glm::vec4 clip = projectionMatrix() * eye;
  // An orthographic projection leaves w at 1, so only perspective needs the guarded divide.
  const float w = orthographic ? 1.0f : SafeW(clip.w);
  // Maps -1..1 to 0..1: -1 gives 0, 0 gives 0.5. Depth is taken from eye space, before the
  // projection makes it non-linear, and negated because the eye looks along -Z.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
  const glm::vec3 v = WorldToViewportPoint(worldPoint);
  const glm::vec2 s = screenSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewportPoint) const {
  const glm::vec2 half = HalfExtentsAt(viewportPoint.z, aspect());
  // The reverse of the viewport mapping: x = 0.75 becomes 0.5, which with a half width of 4 lies 2
  // units right of the centre.
  const glm::vec4 eye{(viewportPoint.x * 2.0f - 1.0f) * half.x, (viewportPoint.y * 2.0f - 1.0f) * half.y,
                      -viewportPoint.z, 1.0f};
  return glm::vec3(cameraToWorldMatrix() * eye);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
  const glm::vec2 s = screenSize();
  return ViewportToWorldPoint({screenPoint.x / s.x, screenPoint.y / s.y, screenPoint.z});
}

Ray Camera::ViewportPointToRay(glm::vec2 viewportPoint) const {
  Ray ray;
  ray.origin = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, nearClipPlane});
  if (orthographic) {
    ray.direction = transform()->forward();
  } else {
    // The near plane point minus the eye gives the direction through that viewport point. The
    // forward stands in when both coincide, as the division would yield NaN.
    const glm::vec3 d = ray.origin - transform()->position();
    const float len = glm::length(d);
    ray.direction = len > 0.0f ? d / len : transform()->forward();
  }
  return ray;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
  const glm::vec2 s = screenSize();
  return ViewportPointToRay({screenPoint.x / s.x, screenPoint.y / s.y});
}

bool Camera::IsVisible(const Bounds& bounds) const {
  // The six planes of the view volume from the rows of projection * view (each plane's
  // positive side faces inwards); the box is out when it lies wholly behind one of them.
  const glm::mat4 m = projectionMatrix() * worldToCameraMatrix();
  // glm stores columns first, so a row gathers one element from each column.
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    // How far the box extends along the plane's normal, taking its corner nearest the inside. With
    // a reach of 2, a centre at -1.5 still pokes in (0.5) while one at -2.5 is out (-0.5). The
    // planes need no normalising because only the sign is used.
    const float reach = glm::dot(bounds.extents, glm::abs(n));
    if (glm::dot(n, bounds.center) + p.w + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
