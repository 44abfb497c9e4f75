#pragma once
// The player's animator parameters: "MoveSpeed" (0.5 on skates, else 1), "Run" and "Segway"
// from the stick, and "Carry" from the carried pile.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

class Stack_Controller;

// The timed boosts as the animator shows them.
struct PlayerBoostState {
  bool isRiderActive = false;       // the rider boost runs: the stick drives "Segway"
  bool isMovingItemActive = false;  // the skates run: "MoveSpeed" 0.5
};

class PlayerAnimations final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerAnimations)

 public:
  // Where the boost flags come from. The boosts component on the player (PlayerIAP) installs
  // this when it is registered; until then no boost is ever running.
  static inline PlayerBoostState (*BoostStateHook)(const engine::GameObject& player) = nullptr;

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

  PlayerBoostState boostState() const;

 private:
  engine::Animator* animator();

  bool reportedNoAnimator_ = false;
};
