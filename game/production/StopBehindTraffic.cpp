/*
 * Pauses trucks that run into the zone and lets them go a little after they have left. An entering
 * body is traced to its truck's path follower, which is paused and counted in paused_. A leaving
 * body lowers that count and books a delayed check, which resumes the truck if none of its bodies
 * is inside by then.
 */
#include "game/production/StopBehindTraffic.h"

#include <algorithm>

#include "engine/nav/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

engine::PathFollower* StopBehindTraffic::TruckOf(engine::Collider& body) const {
  if (!body.CompareTag("Truck")) return nullptr;
  engine::Transform* parent = body.transform()->parent();
  if (!parent) return nullptr;
  // The carrier's own body may brush its zone; the carrier is never its own traffic.
  if (transform()->IsChildOf(parent)) return nullptr;
  return parent->gameObject()->GetComponent<engine::PathFollower>();
}

StopBehindTraffic::Held* StopBehindTraffic::Find(const engine::PathFollower* truck) {
  for (Held& held : paused_)
    if (held.truck.Get() == truck) return &held;
  return nullptr;
}

void StopBehindTraffic::OnTriggerEnter(engine::Collider& other) {
  engine::PathFollower* truck = TruckOf(other);
  if (!truck) return;
  truck->Pause();
  if (Held* held = Find(truck))
    held->bodiesInside += 1;
  else
    paused_.push_back({truck, 1});
}

void StopBehindTraffic::OnTriggerExit(engine::Collider& other) {
  engine::PathFollower* truck = TruckOf(other);
  Held* held = truck ? Find(truck) : nullptr;
  if (!held) return;  // not paused by this zone: not ours to resume
  held->bodiesInside = std::max(0, held->bodiesInside - 1);
  // The delayed call keeps a Ref and searches again, since a Held pointer would dangle once
  // paused_ grows or loses an entry.
  const engine::Ref<engine::PathFollower> leaving(truck);
  Invoke("ResumeTruck", kResumeDelay, [this, leaving] {
    Held* entry = Find(leaving.Get());
    if (!entry || entry->bodiesInside > 0) return;
    paused_.erase(paused_.begin() + (entry - paused_.data()));
    if (engine::PathFollower* follower = leaving.Get()) follower->Resume();
  });
}
