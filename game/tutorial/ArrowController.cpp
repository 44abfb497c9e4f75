/*
 * Each frame the arrow is placed at the target's projected screen point, then the target's outline
 * and the outline of a zone among its objects are tested in turn for visibility. Each test that
 * has an outline hides the edge indicator when it is in view, or shows it and turns it towards the
 * arrow. The zone test runs second, so its answer stands when both apply. Sprite and zone lookups
 * are kept between frames and renewed only when the target's id changes.
 */
#include "game/tutorial/ArrowController.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/scene/World.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/ZoneOutline.h"

namespace {

constexpr float kDefaultTipRadius = 24.0f;  // screen units from the indicator's centre

engine::Camera* MainCamera(const engine::World* world) { return world ? engine::Camera::Main(*world) : nullptr; }

// The remainder from fmod keeps the sign of its input, so a negative one is lifted by a full turn:
// -120 gives 240, and 480 gives 120.
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped;
}

}  // namespace

void ArrowController::Reflect(engine::Reflector& r) {
  r.Field("target3D", target3D);
  r.Field("LookAtArrow", LookAtArrow);
  r.Field("OffSetAtY", OffSetAtY);
  r.Field("trans", trans);
  r.Field("mainCamera", mainCamera);
  r.Field("changeArrowEdge", changeArrowEdge);
  r.Field("groundArrow", groundArrow);
}

// Holds until Update has both a target and a main camera to test visibility with.
void ArrowController::OnEnable() { ShowIndicator(true); }

void ArrowController::OnDisable() { ShowIndicator(false); }

float ArrowController::AngleTowards(glm::vec2 from, glm::vec2 to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / glm::pi<float>();
}

void ArrowController::Update() {
  engine::Transform* target = target3D.Get();
  if (!target) return;
  if (target->id() != cachedTarget_) CacheTarget(*target);

  if (engine::GameObject* floor = groundArrow.Get()) floor->transform()->LookAt(target->localPosition());

  engine::Camera* main = MainCamera(world());
  if (!main) return;
  const glm::vec3 projected = main->WorldToScreenPoint(target->position());
  transform()->SetPosition({projected.x, projected.y + OffSetAtY, projected.z});
  // Read back after the move, so the direction and distance checks below include OffSetAtY.
  const glm::vec3 self = transform()->position();

  engine::Bounds outline;
  if (TargetOutline(outline)) {
    engine::Camera* viewer = mainCamera ? mainCamera.Get() : main;
    isVisible = viewer->IsVisible(outline);
    if (isVisible) {
      ShowIndicator(false);
    } else {
      ShowIndicator(true);
      TurnIndicatorTowards({self.x, self.y});
    }
  } else {
    ShowIndicator(false);
  }

  // This overrides what the first test showed or hid but leaves isVisible alone, and it uses the
  // main camera even when mainCamera is set.
  if (ChildZoneOutline(outline)) {
    if (main->IsVisible(outline)) {
      ShowIndicator(false);
    } else {
      ShowIndicator(true);
      glm::vec2 towards{self.x, self.y};
      // Far beyond the screen the projection is no longer a useful direction; late in the
      // game the target's own x and y stand in for it.
      if (TutorialSteps::StoredStep() >= kFarRuleFromStep && (self.x > kFarScreen || self.y > kFarScreen)) {
        const glm::vec3 world = target->position();
        towards = {world.x, world.y};
      }
      TurnIndicatorTowards(towards);
    }
  }

  // Runs last because it picks the edge from the angle set just above.
  if (changeArrowEdge) ChangeArrowEdge();
}

void ArrowController::ChangeArrowEdge() {
  engine::GameObject* indicator = LookAtArrow.Get();
  if (!indicator) return;
  engine::Transform* t = indicator->transform();
  // Angles from atan2 lie between -180 and 180. Unwrapped, -120 (down and left) would count as
  // below 79 and pin right; as 240 it pins left.
  const float angle = Wrap360(t->localEulerAngles().z);
  glm::vec3 local = t->localPosition();
  if (angle < kRightEdgeBelowDeg) {
    local.x = kEdgeX;
  } else if (angle > kLeftEdgeAboveDeg && angle < kLeftEdgeBelowDeg) {
    local.x = -kEdgeX;
  } else {
    return;
  }
  t->SetLocalPosition(local);
}

// A zone or sprite added to the same target later is not picked up, since Update calls this only
// for a new id.
void ArrowController::CacheTarget(engine::Transform& target) {
  cachedTarget_ = target.id();
  engine::GameObject* object = target.gameObject();
  a = ZoneOutline::ZoneOn(*world(), *object);
  aSprite = object->GetComponent<engine::SpriteRenderer>();
  aInChild = ZoneOutline::ZoneInChildren(*world(), *object);
}

bool ArrowController::TargetOutline(engine::Bounds& out) const {
  if (a.Get()) {
    // A zone whose marker carries no sprite has no outline: its own sprite is not used.
    engine::SpriteRenderer* sprite = ZoneOutline::MarkerSprite(*world(), a);
    if (!sprite) return false;
    out = sprite->bounds();
    return true;
  }
  if (engine::SpriteRenderer* sprite = aSprite.Get()) {
    out = sprite->bounds();
    return true;
  }
  return false;
}

bool ArrowController::ChildZoneOutline(engine::Bounds& out) const {
  engine::SpriteRenderer* sprite = ZoneOutline::MarkerSprite(*world(), aInChild);
  if (!sprite) return false;
  out = sprite->bounds();
  return true;
}

// Called up to twice a frame, so SetActive is reached only on a real change.
void ArrowController::ShowIndicator(bool show) {
  if (engine::GameObject* indicator = LookAtArrow.Get())
    if (indicator->activeSelf() != show) indicator->SetActive(show);
}

void ArrowController::TurnIndicatorTowards(glm::vec2 screenPoint) {
  engine::GameObject* indicator = LookAtArrow.Get();
  if (!indicator) return;
  engine::Transform* t = indicator->transform();
  const glm::vec3 at = t->position();
  const float angle = AngleTowards({at.x, at.y}, screenPoint);
  t->SetEulerAngles({0.0f, 0.0f, angle});
  // Screen elements are drawn unrotated, so the indicator's tip (its child "Tip") is moved
  // round its centre to show the direction.
  if (engine::Transform* tip = t->Find("Tip")) {
    // The tip's present distance is reused, so turning keeps its radius: at 90 degrees a tip at
    // (24, 0) moves to about (0, 24).
    const float radius = glm::length(glm::vec2(tip->localPosition()));
    const float r = radius > 0.0f ? radius : kDefaultTipRadius;
    const float rad = angle * glm::pi<float>() / 180.0f;
    tip->SetLocalPosition({std::cos(rad) * r, std::sin(rad) * r, 0.0f});
  }
}
