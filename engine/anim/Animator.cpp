/*
 * Stores named parameters as floats in a flat list and records changes to them with the frame
 * number. The public setters all funnel into Set, which decides whether a call is a change; the
 * getters look a name up and also check its kind, so a float read through GetBool gives false.
 */
#include "engine/anim/Animator.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Add<Animator>(); }

void Animator::Reflect(Reflector&) {}

Animator::Param* Animator::FindParam(std::string_view name) {
  for (Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// A change of kind counts as a change even when the value is equal: SetFloat("x", 1) after
// SetBool("x", true) is logged and turns x into a float.
void Animator::Set(std::string_view name, Kind kind, float value) {
  Param* p = FindParam(name);
  if (!p) {
    params_.push_back(Param{std::string(name), kind, value});
    // A parameter never set reads as false / 0: setting it to that changes nothing seen.
    if (value == 0.0f) return;
    p = &params_.back();
  } else if (p->kind == kind && p->value == value) {
    return;
  }
  p->kind = kind;
  p->value = value;
  // Dropping the oldest entry first keeps the log at kMaxLog or fewer.
  if (changes_.size() >= kMaxLog) changes_.erase(changes_.begin());
  World* w = world();
  // An animator outside a world logs frame 0.
  changes_.push_back(Change{w ? w->time().frameCount : 0, p->name, kind, value});
}

void Animator::SetBool(std::string_view name, bool value) { Set(name, Kind::Bool, value ? 1.0f : 0.0f); }
void Animator::SetFloat(std::string_view name, float value) { Set(name, Kind::Float, value); }
void Animator::SetTrigger(std::string_view name) { Set(name, Kind::Trigger, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { Set(name, Kind::Trigger, 0.0f); }

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->kind == Kind::Bool && p->value != 0.0f;
}

float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->kind == Kind::Float ? p->value : 0.0f;
}

bool Animator::GetTrigger(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->kind == Kind::Trigger && p->value != 0.0f;
}

// The reset goes through Set, so consuming a trigger adds a change with value 0 to the log.
bool Animator::ConsumeTrigger(std::string_view name) {
  if (!GetTrigger(name)) return false;
  ResetTrigger(name);
  return true;
}

}  // namespace engine
