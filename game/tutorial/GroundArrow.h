#pragma once
// The floor arrow at the player's feet: it follows the player (at `offset`) and faces the
// current step's object, while the stored step is inside the step list.
#include <glm/glm.hpp>

#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Transform.h"

class ArrowController;

class GroundArrow final : public engine::Behaviour {
  ENGINE_COMPONENT(GroundArrow)

 public:
  // The first ground arrow created.
  static inline engine::InstanceSlot<GroundArrow> instance;

  glm::vec3 offset{0.0f};                 // place relative to the player
  engine::Ref<engine::Transform> player;  // the object tagged "Player", found on creation
  // Configured; no behaviour reads them.
  engine::Ref<engine::Transform> arrow;
  engine::Ref<ArrowController> arrowController;
  engine::Ref<engine::LineRenderer> line;
  bool canDraw = false;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;
};
