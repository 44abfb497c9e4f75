#pragma once
// The camera rig: trails the player every physics step with damped motion, keeping the
// angle the camera has in the scene (the rig never turns itself), and zooms the main camera
// inside it between two anchors. Disabling the component pauses the follow (camera shows of
// other systems do that).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

class CameraFollow final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFollow)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Transform> target;  // the player
  float distance = 10.0f;                 // horizontal distance behind the target
  float height = 5.0f;                    // height above the target
  float rotationDamping = 0.0f;           // per second: how fast the offset turns toward the target's facing
  float heightDamping = 0.0f;             // per second: how fast the rig's height follows
  float moveSpeed = 0.5f;                 // per second: how fast the rig closes on its wanted position
  float duration = 2.0f;                  // seconds of a zoom move
  engine::Ref<engine::Transform> orignalCameraPosition;  // the camera's normal local position
  engine::Ref<engine::Transform> TempCameraPosition;     // its close-up local position (HR office)
  glm::vec3 targetPosition{0.0f};                        // the rig's wanted position, recomputed every physics step

  void Reflect(engine::Reflector& r) override;
  void FixedUpdate() override;

  // true: the camera moves to TempCameraPosition's local position; false: back to
  // orignalCameraPosition's; over `duration` seconds, default easing.
  void MoveCameraAnimation(bool move);
  // True while the close-up is in force or a zoom move is still running: the camera's place
  // inside the rig belongs to the zoom then (CameraFraming stands aside).
  bool zoomInCharge() const;

 private:
  engine::Transform* CameraTransform() const;

  engine::TweenHandle zoom_;
  bool closeUp_ = false;
};
