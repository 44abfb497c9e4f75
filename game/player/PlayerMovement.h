#pragma once
// Joystick to the player's physics velocity and facing, every physics step. Pushing the
// stick up always moves the player away from the camera: the stick's angle is added to the
// main camera's yaw. The player turns toward that facing a fraction per step (spherical
// interpolation) but moves along it at once, at _movementSpeed times the stick's deflection.
//
// MovementSpeed and RotationSpeed are written by the player upgrades and multiplied by the
// timed boosts.
#include <glm/glm.hpp>

#include "engine/input/Joystick.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

class PlayerAnimations;

// Configured on the player; the movement below does not consult it.
enum class MovementType { MoveAndRotate = 0, RotateAndMove = 1 };

namespace engine {
template <>
struct EnumNames<MovementType> {
  static constexpr EnumEntry kEntries[] = {{"MoveAndRotate", 0}, {"RotateAndMove", 1}};
};
}  // namespace engine

class PlayerMovement final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerMovement)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Joystick> _joystick;  // unset: the scene's first joystick
  MovementType _movementType = MovementType::MoveAndRotate;
  float _movementSpeed = 10.0f;  // world units per second at full deflection
  float _rotationSpeed = 6.0f;   // turn factor: fraction of the turn per second
  // Found on start.
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Transform> _cameraTransform;
  engine::Ref<PlayerAnimations> _playerAnimations;

  float MovementSpeed() const { return _movementSpeed; }
  void MovementSpeed(float value) { _movementSpeed = value; }
  float RotationSpeed() const { return _rotationSpeed; }
  void RotationSpeed(float value) { _rotationSpeed = value; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void FixedUpdate() override;

  // Velocity = direction x _movementSpeed x speedMultiplier, on all three axes.
  void Move(const glm::vec3& direction, float speedMultiplier);
  // Every transfer that changes the player's pile calls this: "Carry" follows the pile.
  void CheckCarrayState();

 private:
  glm::vec2 ReadStick();
  PlayerAnimations* animations();

  bool reportedNoStick_ = false;
  bool sawStick_ = false;  // a joystick was found once: its absence since is a hidden panel
  bool reportedNoBody_ = false;
};
