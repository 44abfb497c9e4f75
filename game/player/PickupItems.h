#pragma once
// The component every item object carries: its kind (which decides its vertical step in
// every stack) and its two sizes and looks, carried and placed.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

class PickupItems final : public engine::Behaviour {
  ENGINE_COMPONENT(PickupItems)

 public:
  // ---- content ------------------------------------------------------------------------------
  Helper::ItemType ItemType = Helper::ItemType::Item;
  bool decreasedSizeOnPickUp = false;  // carried, the item takes the scale (sizeX, sizeY, sizeZ)
  bool changeShapeOnDrop = false;      // child 0 is the carried look, child 1 the placed one
  float sizeX = 1.0f, sizeY = 1.0f, sizeZ = 1.0f;
  // The item's own scale, recorded on creation; a counter puts it back when it places the item.
  float orignalSizeX = 1.0f, orignalSizeY = 1.0f, orignalSizeZ = 1.0f;

  void Reflect(engine::Reflector& r) override;
  // Records the scale and, for an item with two looks, hides the placed one (child 1).
  void Awake() override;

  // The carried scale, when the item shrinks on pickup; nothing otherwise.
  void ApplyCarriedScale();
  // The scale recorded on creation.
  void RestoreOriginalScale();

  // Goods land with a little squash, wider and lower and back, once the placing jump that
  // ends `afterSeconds` from now is over. Only the look: the squash always ends on the
  // scale the item had, and ends at once when the item's scale is set again (taken by a
  // carrier), so it never fights the carried size.
  void SquashOnLanding(float afterSeconds);
  void EndSquash();
  bool squashing() const;

 private:
  engine::TweenHandle squash_;
};

// The top item of `stack` when it is of `kind`; nullptr when the stack is empty, its top is
// gone or is of another kind (nothing below the top is looked at).
engine::GameObject* TopOfKind(const Helper::StackData& stack, Helper::ItemType kind);
