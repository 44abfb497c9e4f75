#include "engine/time/Scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::Add(ObjectId owner, std::string_view name, double dueAt, double interval,
                    std::function<void()> fn) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.owner = owner;
  e.name.assign(name);
  e.dueAt = dueAt;
  e.interval = interval;
  e.fn = std::move(fn);
  e.order = nextOrder_++;
  e.live = true;
  ++live_;
}

void Scheduler::Release(uint32_t index) {
  Entry& e = entries_[index];
  e.live = false;
  --live_;
  // The entry being called keeps its function until the call returns.
  if (index == executing_) return;
  e.fn = nullptr;
  free_.push_back(index);
}

void Scheduler::Cancel(ObjectId owner, std::string_view name) {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.live && e.owner == owner && e.name == name) Release(i);
  }
}

void Scheduler::CancelAll(ObjectId owner) {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.live && e.owner == owner) Release(i);
  }
}

void Scheduler::Clear() {
  entries_.clear();
  free_.clear();
  live_ = 0;
}

bool Scheduler::IsScheduled(ObjectId owner, std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.live && e.owner == owner && e.name == name) return true;
  return false;
}

bool Scheduler::IsScheduled(ObjectId owner) const {
  for (const Entry& e : entries_)
    if (e.live && e.owner == owner) return true;
  return false;
}

void Scheduler::Run(double now) {
  constexpr double kEpsilon = 1e-9;  // three frames of 1/60 s are due at 0.05 s
  // What is due now, in the order it was scheduled (slots are reused, so order comes from
  // the sequence number, not the index). What a call schedules has a later sequence number
  // than any entry picked here and waits for a later frame.
  due_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.dueAt <= now + kEpsilon) due_.push_back(Due{e.order, i});
  }
  std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) { return a.order < b.order; });

  for (const Due& d : due_) {
    // An earlier call may have cancelled this one, or cancelled it and reused its slot
    // (or cleared everything).
    if (d.index >= entries_.size()) break;
    if (!entries_[d.index].live || entries_[d.index].order != d.order) continue;
    Entry& e = entries_[d.index];
    if (!e.owner.IsNull() && !ObjectRegistry::Resolve(e.owner)) {
      Release(d.index);
      continue;
    }
    // The function moves out for the call: a call that schedules more can grow (move) the
    // array, which must not move the callable that is running.
    std::function<void()> fn = std::move(e.fn);
    if (e.interval < 0.0) {
      // Once: the slot is free before the call, which may schedule again under the same name.
      Release(d.index);
      if (fn) fn();
      continue;
    }
    // Repeating: the next due time moves by whole intervals; one that is still due runs
    // next frame, so a sub-frame interval runs once per frame without piling up.
    e.dueAt += e.interval;
    if (e.dueAt < now) e.dueAt = now;
    executing_ = d.index;
    if (fn) fn();
    executing_ = UINT32_MAX;
    if (d.index >= entries_.size()) break;
    Entry& after = entries_[d.index];
    if (after.live)
      after.fn = std::move(fn);
    else
      free_.push_back(d.index);  // cancelled during its own call: Release left the slot to us
  }
}

}  // namespace engine
