#pragma once
// Shows a floor marker (activateObject) exactly while checkedObject is hidden, checkedObject1
// is showing and the stored tutorial step is not 6.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class ManageGroundArrow final : public engine::Behaviour {
  ENGINE_COMPONENT(ManageGroundArrow)

 public:
  static constexpr int kHiddenAtStep = 6;

  engine::Ref<engine::GameObject> checkedObject;
  engine::Ref<engine::GameObject> checkedObject1;
  engine::Ref<engine::GameObject> activateObject;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};
