#pragma once
// A shop door: opens ("Open" on its animator) while a player or a customer walks through
// its zone. The first body to leave closes it, even with another still inside.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

class DoorManager final : public engine::Behaviour {
  ENGINE_COMPONENT(DoorManager)

 public:
  static constexpr float kDoorSwingSeconds = 1.0f;

  engine::Ref<engine::Animator> DoorAnimator;
  std::vector<engine::Ref<engine::GameObject>> doors;  // the two leaves
  float door1XOpenOffset = 0.0f;                       // x scale of each leaf when open
  float door2XOpenOffset = 0.0f;
  engine::Ref<engine::GameObject> confettiParticles;
  engine::Ref<engine::GameObject> lockObject;  // may be absent

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Tweens the leaves' x scale to their open values over kDoorSwingSeconds.
  void MainDoorAnimate();
  // The main door was bought: confetti shown, lock hidden.
  void ConfettiParticles();
};
