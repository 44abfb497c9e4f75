/*
 * Turns one stick reading per physics step into a yaw, a partial turn of the transform and a
 * velocity on the Rigidbody, then passes the stick's length to the animator. Start caches the
 * body, camera and animations, and later steps go through those references and skip whichever is
 * null. The reported flags hold a lasting fault to one log line.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/player/PlayerAnimations.h"

namespace {
// A stick closer to rest than this (squared length) stands still.
constexpr float kRestSquared = 1e-10f;
}  // namespace

void PlayerMovement::Reflect(engine::Reflector& r) {
  r.Field("_joystick", _joystick);
  r.Field("_movementType", _movementType);
  r.Field("_movementSpeed", _movementSpeed);
  r.Field("_rotationSpeed", _rotationSpeed);
}

void PlayerMovement::Start() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _playerAnimations = GetComponent<PlayerAnimations>();
  if (engine::Camera* main = engine::Camera::Main(*world())) _cameraTransform = main->transform();
  const std::string where = "PlayerMovement on " + gameObject()->Path();
  if (!_rigidbody) {
    engine::Log::Error(where + ": no Rigidbody on the object; the player cannot move");
    // Keeps FixedUpdate from logging the same missing body again.
    reportedNoBody_ = true;
  }
  if (!_cameraTransform)
    engine::Log::Error(where + ": no enabled camera tagged \"MainCamera\"; the stick steers in world axes");
}

glm::vec2 PlayerMovement::ReadStick() {
  const engine::Joystick* stick = _joystick.Get();
  // Looked up on every call while _joystick is unset, so a joystick that is shown later takes over
  // at once.
  if (!stick) stick = engine::Joystick::Current(*world());
  if (!stick) {
    // The tutorial's camera swings and full-screen panels hide the joystick's panel: no
    // steering meanwhile, which is no fault. Only a scene that never showed one is reported.
    if (!sawStick_ && !reportedNoStick_) {
      engine::Log::Error("PlayerMovement on " + gameObject()->Path() +
                         ": no joystick in the scene; the player stands still");
      reportedNoStick_ = true;
    }
    return glm::vec2(0.0f);
  }
  sawStick_ = true;
  return {stick->Horizontal(), stick->Vertical()};
}

PlayerAnimations* PlayerMovement::animations() {
  // Another component may call CheckCarrayState before Start has filled the reference. After Start
  // a null is taken as final and not searched for again.
  if (!_playerAnimations && !started()) _playerAnimations = GetComponent<PlayerAnimations>();
  return _playerAnimations.Get();
}

void PlayerMovement::FixedUpdate() {
  const glm::vec2 stick = ReadStick();
  const float h = stick.x;
  const float v = stick.y;
  const float speedMultiplier = std::sqrt(h * h + v * v);
  engine::Rigidbody* body = _rigidbody.Get();
  if (!body && !reportedNoBody_) {
    engine::Log::Error("PlayerMovement on " + gameObject()->Path() + ": its Rigidbody is gone; the player cannot move");
    reportedNoBody_ = true;
  }

  const glm::vec3 direction{h, 0.0f, v};
  // At rest the facing is kept, because a zero stick has no angle, and the velocity is zeroed so
  // the body does not coast.
  if (glm::dot(direction, direction) < kRestSquared) {
    if (body) body->SetVelocity(glm::vec3(0.0f));
  } else {
    const engine::Transform* camera = _cameraTransform.Get();
    const float cameraYaw = camera ? camera->eulerAngles().y : 0.0f;
    // atan2(h, v) measures from +Z toward +X: stick up (0, 1) gives 0 degrees, stick right (1, 0)
    // gives 90. With the camera at yaw 45, right becomes 135.
    const float yaw = glm::degrees(std::atan2(h, v)) + cameraYaw;
    const glm::quat facing = engine::Euler::ToQuat({0.0f, yaw, 0.0f});
    // A step of 0.02 s at speed 6 covers 0.12 of the remaining angle. The clamp keeps a large
    // speed from turning past the facing.
    const float turn = std::clamp(world()->time().fixedDeltaTime * _rotationSpeed, 0.0f, 1.0f);
    engine::Transform* self = transform();
    self->SetRotation(glm::slerp(self->rotation(), facing, turn));
    if (body) body->SetVelocity(facing * glm::vec3(0.0f, 0.0f, 1.0f) * _movementSpeed * speedMultiplier);
  }
  if (PlayerAnimations* a = animations()) a->UpdateAnimator(speedMultiplier);
}

void PlayerMovement::Move(const glm::vec3& direction, float speedMultiplier) {
  // Before Start the body is looked up for this one call and not cached.
  if (engine::Rigidbody* body = _rigidbody ? _rigidbody.Get() : GetComponent<engine::Rigidbody>())
    body->SetVelocity(direction * _movementSpeed * speedMultiplier);
}

void PlayerMovement::CheckCarrayState() {
  if (PlayerAnimations* a = animations())
    a->CheckPlayerCarryItems();
  else
    engine::Log::Error("CheckCarrayState: PlayerMovement on " + gameObject()->Path() + " has no PlayerAnimations");
}
