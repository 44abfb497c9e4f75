#include "engine/graphics/Motion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace engine {

void Motion::Reflect(Reflector& r) {
  r.Field("kind", kind);
  r.Field("axis", axis, Limits{-1e3, 1e3});
  r.Field("rate", rate, Limits{-100, 100});
  r.Field("amount", amount, Limits{-1e3, 1e3});
  r.Field("drive", drive);
  r.Field("easeSeconds", easeSeconds, Limits{0, 60});
  r.Field("holdSeconds", holdSeconds, Limits{0, 60});
}

void Motion::Awake() {
  // The pose the content gave is the rest the motion returns to.
  restPosition_ = transform()->localPosition();
  restRotation_ = transform()->localRotation();
  const float length = glm::length(axis);
  unitAxis_ = length > 1e-6f ? axis / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

void Motion::OnEnable() {
  animatorSearched_ = false;
  held_ = -1.0f;
  // A wheel shown somewhere new has not rolled there.
  lastWorld_ = transform()->position();
}

bool Motion::Driven() {
  if (drive.empty()) return true;
  if (!animatorSearched_) {
    animatorSearched_ = true;
    animator_ = gameObject()->GetComponentInParent<Animator>();
  }
  const Animator* a = animator_.Get();
  return a && (a->GetBool(drive) || a->GetFloat(drive) > 0.0f || a->GetTrigger(drive));
}

void Motion::LateUpdate() {
  const World* w = world();
  if (!w) return;
  const float dt = w->time().deltaTime;
  Transform* t = transform();

  if (kind == MotionKind::Roll) {
    const glm::vec3 now = t->position();
    const glm::vec3 moved = now - lastWorld_;
    lastWorld_ = now;
    if (amount == 0.0f) return;
    // Forward for the wheel is across its axle on the floor: a point on top moves that way
    // as it turns positively about the axle.
    glm::vec3 axle = (t->parent() ? t->parent()->rotation() : glm::quat(1, 0, 0, 0)) * restRotation_ * unitAxis_;
    glm::vec3 forward = glm::cross(axle, glm::vec3(0.0f, 1.0f, 0.0f));
    const float across = glm::length(forward);
    if (across < 1e-4f) return;  // an axle standing up rolls nowhere
    turned_ = std::fmod(turned_ + glm::dot(moved, forward / across) / amount, glm::two_pi<float>());
    t->SetLocalRotation(restRotation_ * glm::angleAxis(turned_, unitAxis_));
    return;
  }

  if (Driven())
    held_ = holdSeconds;
  else
    held_ -= dt;
  const float target = held_ >= 0.0f ? 1.0f : 0.0f;
  if (easeSeconds <= 0.0f)
    level_ = target;
  else if (level_ < target)
    level_ = std::min(target, level_ + dt / easeSeconds);
  else if (level_ > target)
    level_ = std::max(target, level_ - dt / easeSeconds);

  switch (kind) {
    case MotionKind::Spin:
      turned_ = std::fmod(turned_ + glm::two_pi<float>() * rate * level_ * dt, glm::two_pi<float>());
      t->SetLocalRotation(restRotation_ * glm::angleAxis(turned_, unitAxis_));
      break;
    case MotionKind::Pump: {
      // The stroke keeps running while it fades, so the piece settles where it is instead of jumping.
      turned_ = std::fmod(turned_ + rate * dt, 1.0f);
      const float stroke = 0.5f - 0.5f * std::cos(glm::two_pi<float>() * turned_);
      t->SetLocalPosition(restPosition_ + unitAxis_ * (amount * level_ * stroke));
      break;
    }
    case MotionKind::Slide: {
      // Smooth start and stop of the leaf.
      const float eased = level_ * level_ * (3.0f - 2.0f * level_);
      t->SetLocalPosition(restPosition_ + unitAxis_ * (amount * eased));
      break;
    }
    case MotionKind::Roll:
      break;
  }
}

}  // namespace engine
