#pragma once
// The player's animator parameters: "MoveSpeed" (0.5 on skates, else 1), "Run" and "Segway"
// from the stick, and "Carry" from the carried pile. The boosts are the PlayerIAP beside it
// on the player; without one no boost runs.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

class Stack_Controller;

class PlayerAnimations final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerAnimations)

 public:
  // ---- content ------------------------------------------------------------------------------
  bool _useAnotherAnimator = false;  // false: the animator on this object; true: _animator as set
  engine::Ref<engine::Animator> _animator;
  engine::Ref<Stack_Controller> controller;  // fetched again on every carry check

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  // "MoveSpeed", "Segway" and "Run" for a stick deflected by speedMultiplier (0 at rest).
  void UpdateAnimator(float speedMultiplier);
  // "Carry" = 1 while the carried pile holds an item, else 0.
  void CheckPlayerCarryItems();

 private:
  engine::Animator* animator();

  bool reportedNoAnimator_ = false;
};
