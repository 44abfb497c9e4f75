/*
 * Switches an item between its carried and its original scale and plays the landing squash on top
 * of whichever is in force. Awake records the original scale, so it has to run before anything
 * resizes the item. The squash animates the same local scale that the two scale methods write, so
 * each of them ends it first through EndSquash. TopOfKind lets callers ask for a stack's top item
 * by kind.
 */
#include "game/player/PickupItems.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

void PickupItems::Reflect(engine::Reflector& r) {
  r.Field("ItemType", ItemType);
  r.Field("decreasedSizeOnPickUp", decreasedSizeOnPickUp);
  r.Field("changeShapeOnDrop", changeShapeOnDrop);
  r.Field("sizeX", sizeX);
  r.Field("sizeY", sizeY);
  r.Field("sizeZ", sizeZ);
  r.Field("orignalSizeX", orignalSizeX);
  r.Field("orignalSizeY", orignalSizeY);
  r.Field("orignalSizeZ", orignalSizeZ);
}

void PickupItems::Awake() {
  // Overwrites whatever the three original-size fields held before.
  const glm::vec3 scale = transform()->localScale();
  orignalSizeX = scale.x;
  orignalSizeY = scale.y;
  orignalSizeZ = scale.z;
  if (!changeShapeOnDrop) return;
  if (engine::Transform* placedLook = transform()->GetChild(1))
    placedLook->gameObject()->SetActive(false);
  else
    engine::Log::Error("PickupItems on " + gameObject()->Path() +
                       ": changeShapeOnDrop is set but the item has no second child (its placed look)");
}

void PickupItems::ApplyCarriedScale() {
  // Done even when the item does not shrink. Killing the tween completes it, which writes the
  // scale it started from; after the line below, that would undo the carried size.
  EndSquash();
  if (decreasedSizeOnPickUp) transform()->SetLocalScale({sizeX, sizeY, sizeZ});
}

void PickupItems::RestoreOriginalScale() {
  EndSquash();
  transform()->SetLocalScale({orignalSizeX, orignalSizeY, orignalSizeZ});
}

namespace {
// A fifth wider, a quarter lower at the first swing, settling in 0.3 s.
constexpr float kSquashWiden = 0.2f;
constexpr float kSquashLower = 0.25f;
constexpr float kSquashSeconds = 0.3f;
constexpr int kSquashVibrato = 7;
constexpr float kSquashElasticity = 0.5f;
}  // namespace

void PickupItems::SquashOnLanding(float afterSeconds) {
  engine::World* w = world();
  if (!w) return;
  // A squash still running is finished before the scale is read, or the new one would start from a
  // half-swung size and settle there.
  EndSquash();
  const glm::vec3 scale = transform()->localScale();
  // For a scale of (2, 2, 2) the punch is (0.4, -0.5, 0.4).
  const glm::vec3 punch{scale.x * kSquashWiden, -scale.y * kSquashLower, scale.z * kSquashWiden};
  squash_ = w->tweens()
                .PunchScale(transform(), punch, kSquashSeconds, kSquashVibrato, kSquashElasticity)
                .SetDelay(afterSeconds);
}

void PickupItems::EndSquash() {
  engine::World* w = world();
  // Completed, a punch stands on the scale it started from (or, not started yet, changes nothing).
  if (w && w->tweens().IsActive(squash_)) w->tweens().Kill(squash_, true);
  squash_.Reset();
}

bool PickupItems::squashing() const {
  engine::World* w = world();
  return w && w->tweens().IsActive(squash_);
}

engine::GameObject* TopOfKind(const Helper::StackData& stack, Helper::ItemType kind) {
  // back() on an empty vector is undefined, so this test comes first. A top item without a
  // PickupItems counts as no match.
  if (stack.items.empty()) return nullptr;
  engine::GameObject* top = stack.items.back().Get();
  const PickupItems* pickup = top ? top->GetComponent<PickupItems>() : nullptr;
  return pickup && pickup->ItemType == kind ? top : nullptr;
}
