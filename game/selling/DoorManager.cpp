/*
 * Moves a shop door in two separate ways: trigger events flip a bool on an animator, while
 * MainDoorAnimate tweens the scale of the leaves themselves. Both trigger handlers share one tag
 * filter, so the same bodies that open the door also close it. The tween, the confetti and the
 * lock are not tied together here; callers ask for them.
 */
#include "game/selling/DoorManager.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace {
bool OpensTheDoor(engine::Collider& other) {
  engine::GameObject* body = other.gameObject();
  return body && (body->CompareTag("Player") || body->CompareTag("Customer"));
}
}  // namespace

void DoorManager::Reflect(engine::Reflector& r) {
  r.Field("DoorAnimator", DoorAnimator);
  r.Field("doors", doors);
  r.Field("door1XOpenOffset", door1XOpenOffset);
  r.Field("door2XOpenOffset", door2XOpenOffset);
  r.Field("confettiParticles", confettiParticles);
  r.Field("lockObject", lockObject);
}

void DoorManager::OnTriggerEnter(engine::Collider& other) {
  if (!OpensTheDoor(other)) return;
  if (engine::Animator* a = DoorAnimator.Get()) a->SetBool("Open", true);
}

void DoorManager::OnTriggerExit(engine::Collider& other) {
  if (!OpensTheDoor(other)) return;
  if (engine::Animator* a = DoorAnimator.Get()) a->SetBool("Open", false);
}

void DoorManager::MainDoorAnimate() {
  engine::World* w = world();
  if (!w) return;
  const float open[2] = {door1XOpenOffset, door2XOpenOffset};
  // Leaves past the second have no entry in open and are left alone. y and z keep their current
  // scale.
  for (size_t i = 0; i < doors.size() && i < 2; ++i)
    if (engine::GameObject* leaf = doors[i].Get()) {
      glm::vec3 scale = leaf->transform()->localScale();
      scale.x = open[i];
      w->tweens().Scale(leaf->transform(), scale, kDoorSwingSeconds);
    }
}

void DoorManager::ConfettiParticles() {
  if (engine::GameObject* confetti = confettiParticles.Get()) confetti->SetActive(true);
  if (engine::GameObject* lock = lockObject.Get()) lock->SetActive(false);
}
