/*
 * Moves the camera rig after its target on the physics step and runs the camera's zoom inside the
 * rig as a separate tween. The follow writes the rig's position and the zoom the camera's local
 * position, so both can run at once. The zoom handle and the close-up flag together tell other
 * code when the camera's place is taken.
 */
#include "game/player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// From `current` toward `wanted` by the fraction t, the short way round (degrees).
float LerpAngle(float current, float wanted, float t) {
  // From 350 to 10 the difference is -340, which becomes +20, so t = 0.5 gives 360 rather than
  // swinging back through 180. The result is not wrapped into 0 to 360.
  float delta = std::fmod(wanted - current, 360.0f);
  if (delta < 0.0f) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return current + delta * Clamp01(t);
}

}  // namespace

void CameraFollow::Reflect(engine::Reflector& r) {
  r.Field("target", target);
  r.Field("distance", distance);
  r.Field("height", height);
  r.Field("rotationDamping", rotationDamping);
  r.Field("heightDamping", heightDamping);
  r.Field("moveSpeed", moveSpeed);
  r.Field("duration", duration);
  r.Field("orignalCameraPosition", orignalCameraPosition);
  r.Field("TempCameraPosition", TempCameraPosition);
  r.Field("targetPosition", targetPosition);
}

void CameraFollow::FixedUpdate() {
  const engine::Transform* followed = target.Get();
  if (!followed) return;
  engine::Transform* rig = transform();
  const float dt = world()->time().fixedDeltaTime;

  const glm::vec3 targetAt = followed->position();
  const float wantedYaw = followed->eulerAngles().y;
  const float wantedHeight = targetAt.y + height;
  const glm::vec3 rigAt = rig->position();
  float currentYaw = rig->eulerAngles().y;
  float currentHeight = rigAt.y;

  // The turned yaw only places the offset and is not written to the rig, so each step starts again
  // from the rig's own yaw. With a rotationDamping of 0 the offset keeps that yaw.
  currentYaw = LerpAngle(currentYaw, wantedYaw, rotationDamping * dt);
  currentHeight = currentHeight + (wantedHeight - currentHeight) * Clamp01(heightDamping * dt);

  const float yaw = glm::radians(currentYaw);
  const glm::vec3 behind{std::sin(yaw), 0.0f, std::cos(yaw)};  // the yaw's rotation of world forward
  targetPosition = targetAt - behind * distance;
  // Height is damped a second time here: with heightDamping * dt = 0.1, a gap of 10 gives 1 above
  // and 0.1 here, before moveSpeed scales it again.
  targetPosition.y = rigAt.y + (currentHeight - rigAt.y) * Clamp01(heightDamping * dt);

  // The clamped fraction keeps a large moveSpeed or time step from overshooting the wanted
  // position.
  rig->SetPosition(rigAt + (targetPosition - rigAt) * Clamp01(moveSpeed * dt));
}

engine::Transform* CameraFollow::CameraTransform() const {
  if (engine::Camera* inside = gameObject()->GetComponentInChildren<engine::Camera>()) return inside->transform();
  if (engine::Camera* main = engine::Camera::Main(*world())) return main->transform();
  return nullptr;
}

void CameraFollow::MoveCameraAnimation(bool move) {
  const std::string where = "MoveCameraAnimation: CameraFollow on " + gameObject()->Path();
  const engine::Transform* anchor = move ? TempCameraPosition.Get() : orignalCameraPosition.Get();
  // Both error returns come before any change, so a running zoom and the close-up flag stay as
  // they were.
  if (!anchor) {
    engine::Log::Error(where + (move ? ": TempCameraPosition is not set" : ": orignalCameraPosition is not set"));
    return;
  }
  engine::Transform* camera = CameraTransform();
  if (!camera) {
    engine::Log::Error(where + ": there is no camera to move");
    return;
  }
  // A new zoom replaces one still running, so the two never pull the camera against each other.
  engine::TweenManager& tweens = world()->tweens();
  tweens.Kill(zoom_);
  zoom_ = tweens.LocalMove(camera, anchor->localPosition(), duration);
  closeUp_ = move;
}

bool CameraFollow::zoomInCharge() const {
  if (closeUp_) return true;
  engine::World* w = world();
  // On the way back the flag is already false, so the running tween alone keeps this true until
  // the camera arrives.
  return w && w->tweens().IsActive(zoom_);
}
