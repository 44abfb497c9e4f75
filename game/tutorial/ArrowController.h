#pragma once
// The screen arrow: a screen-space element that hovers over the current step's object
// (OffSetAtY screen units above its projected point). When the object is off screen the edge
// indicator (LookAtArrow) shows and turns about the screen's Z axis to point from itself
// towards the arrow. The floor arrow (groundArrow) is turned towards the object as well.
//
// Screen units: the arrow's Transform position is a screen point (pixels, origin
// bottom-left, y up), which is what its canvas shows when the arrow sits under a root canvas
// of one pixel per unit, anchored at the bottom-left corner (content/prefabs/ScreenArrow.json).
#include <glm/glm.hpp>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

class ArrowController final : public engine::Behaviour {
  ENGINE_COMPONENT(ArrowController)

 public:
  static constexpr float kEdgeX = 366.0f;             // indicator's local x when pinned to an edge
  static constexpr float kRightEdgeBelowDeg = 79.0f;  // angles below: right edge
  static constexpr float kLeftEdgeAboveDeg = 90.0f;   // angles in (90, 270): left edge
  static constexpr float kLeftEdgeBelowDeg = 270.0f;
  static constexpr float kFarScreen = 4000.0f;  // projections beyond this are treated as lost
  static constexpr int kFarRuleFromStep = 20;   // ... from this stored step on

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Transform> target3D;      // what the arrow points at (the step's object)
  engine::Ref<engine::GameObject> LookAtArrow;  // the edge indicator
  float OffSetAtY = 10.0f;                      // screen units above the target's projection
  engine::Ref<engine::GameObject> trans;        // configured, not used
  engine::Ref<engine::Camera> mainCamera;       // whose view the target's outline is tested against
  bool changeArrowEdge = false;                 // pin the indicator to the left or right edge
  engine::Ref<engine::GameObject> groundArrow;  // floor arrow turned towards the target

  // ---- state --------------------------------------------------------------------------------
  bool isVisible = false;                       // result of the last view test
  engine::Ref<engine::GameObject> a;            // the target, when it carries a purchase zone
  engine::Ref<engine::SpriteRenderer> aSprite;  // sprite on the target
  engine::Ref<engine::GameObject> aInChild;     // the first of the target's objects carrying a zone

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Pins the indicator to the right edge below 79 degrees and to the left edge between 90
  // and 270; other angles leave it where it is.
  void ChangeArrowEdge();

  // The indicator's angle, in degrees, for pointing from `from` to `to` (screen points).
  static float AngleTowards(glm::vec2 from, glm::vec2 to);

 private:
  void CacheTarget(engine::Transform& target);
  // The outline of the target (zone marker's sprite, else its own sprite); false when none.
  bool TargetOutline(engine::Bounds& out) const;
  bool ChildZoneOutline(engine::Bounds& out) const;
  void ShowIndicator(bool show);
  void TurnIndicatorTowards(glm::vec2 screenPoint);

  engine::ObjectId cachedTarget_{};
};
