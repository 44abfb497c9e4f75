/*
 * Passes a behaviour's requests on to its world: enabled changes, timed calls to the scheduler,
 * routines to the routine runner. Calls and routines are filed under the behaviour's id, which
 * lets it cancel or query its own. Without a world, requests do nothing and queries answer false,
 * though the enabled flag is still stored for later.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (World* w = world()) w->OnBehaviourEnabledChanged(this);
}

// The due time is absolute: at game time 10, a delay of 2.5 gives 12.5 and a negative one gives
// 10. The -1.0 stands where InvokeRepeating passes an interval of 0 or more, which sets a single
// run apart.
void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
  World* w = world();
  if (!w) return;
  w->scheduler().Add(id(), name, w->time().time + (delay > 0 ? ExactSeconds(delay) : 0.0), -1.0, std::move(fn));
}

void Behaviour::InvokeRepeating(std::string_view name, float first, float interval, std::function<void()> fn,
                                Repeat repeat) {
  World* w = world();
  if (!w) return;
  // A non-positive interval would spin; it runs once per frame instead.
  w->scheduler().Add(id(), name, w->time().time + (first > 0 ? ExactSeconds(first) : 0.0),
                     interval > 0 ? ExactSeconds(interval) : 0.0, std::move(fn), repeat == Repeat::CatchUp);
}

void Behaviour::CancelInvoke(std::string_view name) {
  if (World* w = world()) w->scheduler().Cancel(id(), name);
}

void Behaviour::CancelInvoke() {
  if (World* w = world()) w->scheduler().CancelAll(id());
}

bool Behaviour::IsInvoking(std::string_view name) const {
  World* w = world();
  return w && w->scheduler().IsScheduled(id(), name);
}

bool Behaviour::IsInvoking() const {
  World* w = world();
  return w && w->scheduler().IsScheduled(id());
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  World* w = world();
  GameObject* go = gameObject();
  // Like the engines this game was designed against: an inactive object runs no routines.
  if (!w || !go || !go->activeInHierarchy()) {
    Log::Warning(std::string("Routine not started: ") + (go ? go->Path() : std::string("?")) + " is inactive");
    return {};
  }
  return w->routines().Start(std::move(routine), this);
}

// The handle is reset even without a world, so the caller is not left holding a stale one.
void Behaviour::StopRoutine(RoutineHandle& handle) {
  if (World* w = world()) w->routines().Stop(handle);
  handle.Reset();
}

void Behaviour::StopAllRoutines() {
  if (World* w = world()) w->routines().StopAllOf(id());
}

}  // namespace engine
