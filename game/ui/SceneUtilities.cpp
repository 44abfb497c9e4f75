/*
 * Runs the small scene components, most of which act once from Start or on a trigger.
 * CarToyMovement is the one with a cycle: Start records the images' home positions in the anchors
 * and enters SecondDone, whose tween ends in FirstDone, whose tween ends in SecondDone again.
 * Object references are looked up at each use, so an unset one is skipped.
 */
#include "game/ui/SceneUtilities.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kShakeRandomness = 90.0f;  // degrees

// An unset reference is passed over, so a component with only some of its objects assigned still
// handles the rest.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

// Puts `image` back at the anchor's local position.
void Home(const engine::Ref<engine::GameObject>& image, const engine::Ref<engine::Transform>& anchor) {
  engine::GameObject* go = image.Get();
  engine::Transform* home = anchor.Get();
  if (go && home) go->transform()->SetLocalPosition(home->localPosition());
}

}  // namespace

void LookAtCamera::Update() {
  // Without a main camera the object keeps the rotation it has.
  if (engine::Camera* camera = engine::Camera::Main(*world()))
    transform()->LookAt(camera->gameObject()->transform()->position());
}

void ActiveFalse::Start() { gameObject()->SetActive(false); }

void CheckObjectActivation::Start() {
  // The first delay and the interval are the same constant, so there is no check at start itself.
  InvokeRepeating("check", kCheckSeconds, kCheckSeconds, [this] { check(); });
}

void CheckObjectActivation::check() {
  if (!gameObject()->activeInHierarchy()) gameObject()->SetActive(true);
}

void ChangeCameraDetection::Reflect(engine::Reflector& r) {
  r.Field("mainCamera", mainCamera);
  r.Field("localCamera", localCamera);
}

void ChangeCameraDetection::OnTriggerEnter(engine::Collider&) {
  // The close-up camera is switched on after the main one goes off, so the two are not active
  // together because of this swap.
  Show(mainCamera, false);
  Show(localCamera, true);
}

void ShakePlanet::Reflect(engine::Reflector& r) {
  r.Field("duration", duration, engine::Limits{0, 3600});
  r.Field("strength", strength, engine::Limits{0, 1000});
  r.Field("vibrato", vibrato, engine::Limits{0, 1000});
}

void ShakePlanet::Start() {
  // Strength and vibrato come from the scene; only the randomness is fixed here.
  world()->tweens().ShakePosition(transform(), duration, strength, vibrato, kShakeRandomness, /*snapping=*/false,
                                  /*fadeOut=*/true);
}

void CarToyMovement::Reflect(engine::Reflector& r) {
  r.Field("speed", speed, engine::Limits{0, 3600});
  r.Field("transformAtZ", transformAtZ, engine::content_limits::kCoordinate);
  r.Field("firstImage", firstImage);
  r.Field("secondImage", secondImage);
  r.Field("firstImageTransform", firstImageTransform);
  r.Field("secondImageTransform", secondImageTransform);
}

void CarToyMovement::Start() {
  // The anchors must be written before SecondDone runs, since it moves the second image to its
  // anchor; otherwise the image would jump to wherever the anchor was placed.
  if (engine::Transform* anchor = firstImageTransform.Get())
    if (engine::GameObject* image = firstImage.Get()) anchor->SetLocalPosition(image->transform()->localPosition());
  if (engine::Transform* anchor = secondImageTransform.Get())
    if (engine::GameObject* image = secondImage.Get()) anchor->SetLocalPosition(image->transform()->localPosition());
  SecondDone();
}

void CarToyMovement::SecondDone() {
  // The finished image goes home before it is hidden, so its next slide starts from there.
  Home(secondImage, secondImageTransform);
  Show(firstImage, true);
  Show(secondImage, false);
  engine::GameObject* image = firstImage.Get();
  // With no first image no tween is started, and the cycle ends here.
  if (!image) return;
  glm::vec3 to = image->transform()->localPosition();
  // Only z changes. With `speed` 2 and `transformAtZ` 5, the image goes from its home z to 5 in 2
  // seconds.
  to.z = transformAtZ;
  // The callback holds a reference, not `this`, because the component may be gone when the tween
  // ends.
  engine::Ref<CarToyMovement> self(this);
  world()->tweens().LocalMove(image->transform(), to, speed).OnComplete([self] {
    if (CarToyMovement* car = self.Get()) car->FirstDone();
  });
}

void CarToyMovement::FirstDone() {
  Home(firstImage, firstImageTransform);
  Show(secondImage, true);
  Show(firstImage, false);
  engine::GameObject* image = secondImage.Get();
  if (!image) return;
  glm::vec3 to = image->transform()->localPosition();
  // The second image heads for z 0 whatever `transformAtZ` is, so its home z decides how far it
  // travels.
  to.z = 0.0f;
  engine::Ref<CarToyMovement> self(this);
  world()->tweens().LocalMove(image->transform(), to, speed).OnComplete([self] {
    if (CarToyMovement* car = self.Get()) car->SecondDone();
  });
}
