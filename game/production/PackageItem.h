#pragma once
// A box of the packaging station: an item like any other (PickupItems of kind ItemPackage)
// that knows its four slots. The packaging table (PackageTable) fills the slots one by one and
// closes the box ("CloseBox" on its animator) when the fourth is in; a counter puts a saved
// box back as a closed one with CloseBox.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PackageItem final : public engine::Behaviour {
  ENGINE_COMPONENT(PackageItem)

 public:
  static constexpr int kSlots = 4;

  // ---- content ------------------------------------------------------------------------------
  std::vector<engine::Ref<engine::GameObject>> items;  // the slots' contents, hidden until filled

  // ---- run time -----------------------------------------------------------------------------
  bool isComplete = false;  // the fourth slot is filled

  void Reflect(engine::Reflector& r) override;

  // Every slot shown, the box's animator told "CloseBox" and the box complete: a full, closed box.
  void CloseBox();
};
