/*
 * Turns a box into a full, closed one in a single step, passing over slots whose object is gone
 * and a missing animator.
 */
#include "game/production/PackageItem.h"

#include "engine/anim/Animator.h"

void PackageItem::Reflect(engine::Reflector& r) { r.Field("items", items); }

void PackageItem::CloseBox() {
  for (const engine::Ref<engine::GameObject>& slot : items)
    if (engine::GameObject* content = slot.Get()) content->SetActive(true);
  if (engine::Animator* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetTrigger("CloseBox");
  isComplete = true;
}
