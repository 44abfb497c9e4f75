#pragma once
// Small presentation components scene objects carry: a billboard that faces the camera, an
// object that hides itself, one that keeps switching itself back on, a zone that swaps to a
// close-up camera, a one-off shake, and a toy-car strip of two images sliding in turn.
// None keeps anything between runs.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

// Turns its object to face the main camera every frame.
class LookAtCamera final : public engine::Behaviour {
  ENGINE_COMPONENT(LookAtCamera)

 public:
  void Update() override;
};

// Switches its own object off as it starts.
class ActiveFalse final : public engine::Behaviour {
  ENGINE_COMPONENT(ActiveFalse)

 public:
  void Start() override;
};

// Every 10 s (the first time 10 s after start) switches its object back on when it is not
// active in the hierarchy. Under an inactive parent it keeps trying without being seen.
class CheckObjectActivation final : public engine::Behaviour {
  ENGINE_COMPONENT(CheckObjectActivation)

 public:
  static constexpr float kCheckSeconds = 10.0f;

  void Start() override;
  void check();
};

// The first body into its zone switches `mainCamera` off and `localCamera` on; nothing
// switches back.
class ChangeCameraDetection final : public engine::Behaviour {
  ENGINE_COMPONENT(ChangeCameraDetection)

 public:
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<engine::GameObject> localCamera;

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Shakes its object's position once as it starts, fading out.
class ShakePlanet final : public engine::Behaviour {
  ENGINE_COMPONENT(ShakePlanet)

 public:
  float duration = 1.0f;  // seconds
  float strength = 1.0f;
  int vibrato = 10;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

// Two images take turns: the first slides its local z to `transformAtZ` over `speed`
// seconds, then the second slides to z 0, each put back at its anchor before the other
// goes; the loop runs while the object lives. The anchors record the images' home
// positions at start.
class CarToyMovement final : public engine::Behaviour {
  ENGINE_COMPONENT(CarToyMovement)

 public:
  float speed = 1.0f;  // seconds a slide lasts (not a speed)
  float transformAtZ = 0.0f;
  engine::Ref<engine::GameObject> firstImage;
  engine::Ref<engine::GameObject> secondImage;
  engine::Ref<engine::Transform> firstImageTransform;
  engine::Ref<engine::Transform> secondImageTransform;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  // The second image's slide ended (and the entry of the loop): the first one goes.
  void SecondDone();
  // The first image's slide ended: the second one goes.
  void FirstDone();
};
