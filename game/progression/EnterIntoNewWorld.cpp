/*
 * Counts down the player's stay in the portal and loads the second world when the wait is used up.
 * Each physics step inside an open portal lowers timeToLoad and restarts the ring's tween, while
 * leaving resets the ring but not the time. Firing marks the portal as used, stores the return
 * place, switches the object off and requests the scene.
 */
#include "game/progression/EnterIntoNewWorld.h"

#include <algorithm>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/core/GlobalData.h"

void EnterIntoNewWorld::Reflect(engine::Reflector& r) {
  r.Field("lockedAreaReference", lockedAreaReference);
  r.Field("timeToLoad", timeToLoad, engine::Limits{0, 3600});
  r.Field("fillImage", fillImage);
  r.Field("fillerObject", fillerObject);
  r.Field("returnPoint", returnPoint);
}

void EnterIntoNewWorld::Start() {
  if (engine::GameObject* holder = fillerObject.Get()) holder->SetActive(false);
  SetFill(0.0f);
}

bool EnterIntoNewWorld::Open() const {
  const engine::GameObject* zone = lockedAreaReference.Get();
  return zone && GlobalData::GetInt("Area" + zone->name()) == 1;
}

void EnterIntoNewWorld::SetFill(float amount) {
  // The tween goes first, or its next step would overwrite the amount set here.
  if (engine::World* w = world()) w->tweens().Kill(fill_);
  if (engine::ui::Image* image = fillImage.Get()) image->SetFillAmount(amount);
}

void EnterIntoNewWorld::OnTriggerStay(engine::Collider& other) {
  if (fired_ || !other.gameObject() || !other.gameObject()->CompareTag("Player") || !Open()) return;
  engine::World& w = *world();
  if (engine::GameObject* holder = fillerObject.Get()) holder->SetActive(true);
  timeToLoad -= w.time().fixedDeltaTime;
  // Restarted every step towards full over what is left, so the ring is full as the wait ends.
  if (engine::ui::Image* image = fillImage.Get()) {
    w.tweens().Kill(fill_);
    engine::Ref<engine::ui::Image> target = image;
    // With timeToLoad at 3 and 1 s stood, the ring is about a third full and the tween covers the
    // rest in 2 s. After leaving and coming back it starts at 0 and still takes 2 s.
    fill_ = w.tweens()
                .Float(target, image->fillAmount, 1.0f, std::max(timeToLoad, 0.0f),
                       [target](float amount) {
                         if (engine::ui::Image* i = target.Get()) i->SetFillAmount(amount);
                       })
                .SetEase(engine::Ease::Linear);
  }
  if (timeToLoad < 0.0f) Fire();
}

void EnterIntoNewWorld::Fire() {
  fired_ = true;
  if (const engine::Transform* back = returnPoint.Get()) {
    const glm::vec3 at = back->position();
    GlobalData::PlayerX = at.x;
    GlobalData::PlayerY = at.y;
    GlobalData::PlayerZ = at.z;
  }
  engine::World& w = *world();
  gameObject()->SetActive(false);
  w.LoadScene(kSecondWorld);  // at the end of this frame
}

void EnterIntoNewWorld::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject() || !other.gameObject()->CompareTag("Player")) return;
  SetFill(0.0f);
  if (engine::GameObject* holder = fillerObject.Get()) holder->SetActive(false);
}

void EnterIntoNewWorld::OnDisable() { SetFill(0.0f); }

void EnterIntoNewWorld::BackWorld() {
  if (engine::World* w = world()) w->LoadScene(kMainWorldIndex);
}
