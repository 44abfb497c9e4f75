#pragma once
// The swaying column that lays out the player's carried items: a base (StartPoint) that
// follows an anchor on the player's back (FlowPoint), a top (EndPoint) that trails the base
// horizontally, and the items spread between them by height. While the player steers the
// top follows at the trailing rate the stations set (slower for bigger piles), so the pile
// leans back; once the screen is let go it straightens quickly.
//
// The column points live outside the moving player (on the player's rig), so only this
// component moves them. The layout touches only the carried items and allocates nothing.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/player/AnimationCurve.h"

class LerpManager final : public engine::Behaviour {
  ENGINE_COMPONENT(LerpManager)

 public:
  // The last column created: every new one overwrites it.
  static inline engine::InstanceSlot<LerpManager> instance;

  // ---- content ------------------------------------------------------------------------------
  bool Enable_WaterThrow = true;              // off: the items are not positioned by the column
  engine::Ref<engine::Transform> StartPoint;  // base; follows FlowPoint
  engine::Ref<engine::Transform> EndPoint;    // top; trails the base horizontally
  engine::Ref<engine::GameObject> Target;     // where the next item lands
  engine::Ref<engine::GameObject> FlowPoint;  // anchor on the player's back (unrotated on the player)
  // Layout divisor: +1 per item given to the player, -1 per item taken. Starting at 0 the
  // pile spans base to top; a larger start squeezes it into the lower part.
  float Resolution = 10.0f;
  std::vector<glm::vec3> Colelction;                            // last laid-out point of each carried item
  std::vector<engine::Ref<engine::GameObject>> Colelctiongame;  // carried items, bottom first
  AnimationCurve HorizontalCurve = AnimationCurve::Linear();    // height fraction -> lean blend
  float FoloSpeed = 10.0f;                                      // rate the top trails the base at now (per second)
  float RunTimeFollowSpeed = 3.0f;  // rate while steering; stations set it from the pile size
  float radius = 0.25f;             // editor marker size

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Base to the anchor (with the player's facing), landing marker over the base.
  void FollowAnchor();
  void Layout();
  bool ColumnReady() const;

  mutable bool reportedMissing_ = false;
};
