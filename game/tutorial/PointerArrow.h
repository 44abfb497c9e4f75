#pragma once
// An arrow that circles the player at `distanceToPlayer`, facing its Target, and switches
// itself off (or is destroyed) once the player comes within `reachDistance` of the target.
// Used by the game as UIManager.PointerArrow.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Operations.h"

enum class ReachAction { Disable = 0, Destroy = 1 };

template <>
struct engine::EnumNames<ReachAction> {
  static constexpr EnumEntry kEntries[] = {{"Disable", 0}, {"Destroy", 1}};
};

// The "Settings" configuration asset as the pointer reads it.
struct PointerArrowSettings {
  bool ShowWarnings = false;  // report a pointer set up without target or player

  void Reflect(engine::Reflector& r) { r.Field("ShowWarnings", ShowWarnings); }
};

class PointerArrow final : public engine::Behaviour {
  ENGINE_COMPONENT(PointerArrow)

 public:
  static constexpr float kSamePlace = 1e-5f;  // distances at or below this give no direction

  // ---- content ------------------------------------------------------------------------------
  bool setTargetFromInspector = false;  // configured, not used
  engine::Ref<engine::Transform> Target;
  bool setPlayerManually = false;  // keep `player` as configured instead of finding it
  engine::Ref<engine::Transform> player;
  float distanceToPlayer = 0.0f;  // world units from the player towards the target
  float reachDistance = 0.0f;     // world units: closer than this counts as arrived
  glm::vec3 positionOffset{0.0f};
  glm::vec3 eulerAnglesOffset{0.0f};  // degrees added to (0, yaw, 0)
  ReachAction reachAction = ReachAction::Disable;
  std::vector<engine::ui::ButtonCall> OnReach;      // component operations called on arrival
  engine::AssetRef<PointerArrowSettings> Settings;  // the "Settings" asset

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

  void FollowTarget();
  void ReachTarget();
  void CheckForErrors();
};
