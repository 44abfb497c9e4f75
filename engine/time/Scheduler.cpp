#include "engine/time/Scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::Add(ObjectId owner, std::string_view name, double dueAt, double interval, std::function<void()> fn,
                    bool catchUp) {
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
  e.catchUp = catchUp;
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
  const double limit = now + kDueTolerance;
  // What is due now. Slots are reused, so an entry is known by its sequence number as well
  // as its index; what a call schedules gets a later number, is not in this heap and waits
  // for the next Run.
  due_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.dueAt <= limit) due_.push_back(Due{e.dueAt, e.order, i, 0});
  }
  std::make_heap(due_.begin(), due_.end(), &Later);

  while (!due_.empty()) {
    std::pop_heap(due_.begin(), due_.end(), &Later);
    Due d = due_.back();
    due_.pop_back();
    // An earlier call may have cancelled this one, or cancelled it and reused its slot (or
    // cleared everything).
    if (d.index >= entries_.size()) continue;
    Entry& e = entries_[d.index];
    if (!e.live || e.order != d.order) continue;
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
    // Repeating: the next due time moves by whole intervals from the last one, so the
    // calls keep their rhythm however the frames fall.
    ++d.runs;
    e.dueAt += e.interval;
    executing_ = d.index;
    if (fn) fn();
    executing_ = UINT32_MAX;
    if (d.index >= entries_.size() || entries_[d.index].order != d.order) continue;  // cleared under it
    Entry& after = entries_[d.index];
    if (!after.live) {
      free_.push_back(d.index);  // cancelled during its own call: Release left the slot to us
      continue;
    }
    after.fn = std::move(fn);
    if (after.dueAt > limit) continue;
    if (after.interval <= 0.0 || !after.catchUp) {
      after.dueAt = now;  // no interval, or once a frame at most: next frame, nothing piled up
      continue;
    }
    if (d.runs >= kMaxRunsPerFrame) {
      after.dueAt = now + after.interval;
      continue;
    }
    d.dueAt = after.dueAt;
    due_.push_back(d);  // never beyond the size the heap had: no allocation
    std::push_heap(due_.begin(), due_.end(), &Later);
  }
}

}  // namespace engine
