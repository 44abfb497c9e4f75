#pragma once
// Keeps the part of the shop the player works in on screen. It sits on the camera rig next
// to CameraFollow and leaves the rig's own motion alone: after the rig has moved, it places
// the camera inside the rig (and sets no angle: the camera keeps the one it has in the
// scene) so that
//   - the view is aimed at the point the rig follows (the player, `distance` ahead of the
//     rig), pulled part of the way towards the middle of what is framed;
//   - every framed object that is active, and whose tutorial stage has come, lies inside the
//     screen with the given margins (the top one leaves room for the HUD), at any aspect
//     ratio: the camera backs off along its view line (perspective) or widens its view
//     (orthographic) as far as that needs, between the two limits;
//   - both ease in at their own rates, so a new zone widens the view smoothly.
// So the view grows with the shop. While the follow is switched off (a camera show) the
// aim goes back to the rig's own point, so the shown object stands in the middle; while
// the rig's close-up zoom is in force (or moving) the camera is left to it.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class RectTransform;
}
class CameraFollow;

struct FramedObject {
  engine::Ref<engine::GameObject> object;
  int fromStep = 0;     // framed once the stored tutorial step has reached this
  int untilStep = -1;   // and until it passes this one (-1: for good)
  float radius = 1.4f;  // floor half-size kept in view around the object's position
  float height = 1.8f;  // and how far up from the floor
  int shop = -1;        // framed only while the player is in this shop ("PlayerInShop"); -1: in any

  void Reflect(engine::Reflector& r);
};

class CameraFraming final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFraming)

 public:
  // ---- content ------------------------------------------------------------------------------
  std::vector<FramedObject> framed;
  // Screen elements hanging from the top (the instruction banner): while one is shown, the
  // view keeps what it frames below it, whatever the window's shape.
  std::vector<engine::Ref<engine::ui::RectTransform>> keepBelow;
  float playerRadius = 1.0f;   // the followed player is always framed, this much around
  float centreWeight = 0.35f;  // 0: aim at the player; 1: at the middle of what is framed
  float marginSide = 0.04f;    // viewport fraction kept free left and right
  float marginTop = 0.16f;     // at the top (the HUD's bar and banner)
  float marginBottom = 0.05f;  // at the bottom
  float minDistance = 16.0f;   // perspective: the camera's distance from its aim point (orthographic: fixed)
  float maxDistance = 60.0f;
  float minSize = 6.0f;  // orthographic: the view's half height
  float maxSize = 30.0f;
  float zoomSpeed = 1.5f;  // per second: how fast the distance (or size) eases
  float aimSpeed = 2.0f;   // per second: how fast the aim's pull eases

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void LateUpdate() override;

  // ---- state, for tests ---------------------------------------------------------------------
  // The distance (perspective) or half height (orthographic) the framing wants this frame,
  // and the one in force.
  float wantedZoom() const { return wantedZoom_; }
  float currentZoom() const { return zoom_; }
  // How many framed objects (the player included) the last frame kept in view.
  int framedCount() const { return framedCount_; }

 private:
  // Collects the points to keep in view and their middle; false when there is nothing to frame.
  bool Gather(const glm::vec3& follow, glm::vec3& centre);
  // The top margin in force: marginTop, or more below a shown keepBelow element.
  float TopMargin(const engine::Camera& camera) const;
  // The distance back along the view line and the lift along the camera's up that fit the
  // points; the lift centres them between the top and bottom margins.
  void FitDistance(const engine::Camera& camera, const glm::vec3& aim, float top, float& distance, float& lift) const;
  void FitSize(const engine::Camera& camera, const glm::vec3& aim, float top, float& size, float& lift) const;
  void Place(bool snap, float dt);

  CameraFollow* follow_ = nullptr;
  engine::Camera* camera_ = nullptr;
  std::vector<glm::vec3> points_;
  glm::vec3 pull_{0.0f};  // the aim's offset from the rig's point, eased
  float zoom_ = 0.0f, wantedZoom_ = 0.0f;
  float lift_ = 0.0f;
  int framedCount_ = 0;
  bool placed_ = false;
  bool warned_ = false;
};
