#pragma once
// A camera: where the view is (its object's transform; it looks along its forward, +Z,
// with its up, +Y, up the screen; scale is ignored) and how it projects.
//
// Spaces:
// - viewport: (0, 0) bottom-left to (1, 1) top-right of the screen;
// - screen: pixels, origin bottom-left, y UP (as the game's screen-space arithmetic
//   expects: "y + offset" moves up). Touch positions from Input are y down; convert with
//   TouchToScreenPoint;
// - the z of a projected point is its distance in front of the camera along its forward,
//   in world units; negative behind it (then x and y are mirrored and meaningless).
// The screen size, and so the aspect ratio, is the world's Input screen size
// (Input::SetScreenSize; 540 x 960 when the world has no Input module).
//
// Matrices are OpenGL's: the view matrix maps the camera's forward to -Z, the projection
// maps the visible depth range to [-1, 1].
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class World;

// World-space axis-aligned box.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size along each axis
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
  // Where the ray meets the horizontal plane at height y (the shop floor); false when it
  // runs parallel to it or points away.
  bool IntersectHorizontalPlane(float y, glm::vec3& hit) const;
};

class Camera final : public Behaviour {
  ENGINE_COMPONENT(Camera)

 public:
  // ---- content ------------------------------------------------------------------------
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float fieldOfView = 60.0f;      // vertical, degrees, in (0, 180)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  void Reflect(Reflector& r) override;

  // The first enabled camera on an active object tagged "MainCamera", in the order they
  // were enabled; nullptr when there is none. Cheap enough to call every frame.
  static Camera* Main(const World& world);

  // ---- screen -------------------------------------------------------------------------
  glm::vec2 screenSize() const;
  int pixelWidth() const { return static_cast<int>(screenSize().x); }
  int pixelHeight() const { return static_cast<int>(screenSize().y); }
  float aspect() const;  // width / height
  // An Input touch position (pixels, y down) as a screen point (y up).
  glm::vec2 TouchToScreenPoint(glm::vec2 touchPosition) const;

  // ---- matrices -----------------------------------------------------------------------
  glm::mat4 worldToCameraMatrix() const;  // the view matrix
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const { return ProjectionMatrix(aspect()); }
  glm::mat4 ProjectionMatrix(float aspectRatio) const;

  // ---- projections --------------------------------------------------------------------
  glm::vec3 WorldToViewportPoint(const glm::vec3& worldPoint) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
  // z is the distance in front of the camera.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
  // Rays start on the near plane: along the forward for an orthographic camera, away from
  // the camera's position for a perspective one.
  Ray ViewportPointToRay(glm::vec2 viewportPoint) const;
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;

  // True when any part of the box lies inside the view volume (straddling an edge counts
  // as visible). Conservative near the corners of the volume, like every plane test.
  bool IsVisible(const Bounds& bounds) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec2 HalfExtentsAt(float distance, float aspectRatio) const;
};

}  // namespace engine
