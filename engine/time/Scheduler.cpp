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

void Scheduler::Run(double now) {
  constexpr double kEpsilon = 1e-9;  // three frames of 1/60 s are due at 0.05 s
  // Calls run in the order they were scheduled; what a call schedules waits for a later
  // frame. Slots are reused, so order comes from the sequence number, not the index.
  uint64_t limit = nextOrder_;
  uint64_t last = 0;
  bool first = true;
  while (true) {
    // Next due entry in scheduling order after `last`. The live set is small (tens), so
    // a scan beats keeping a sorted structure in sync with cancels.
    uint32_t pick = UINT32_MAX;
    uint64_t pickOrder = UINT64_MAX;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (!e.live || e.order >= limit || (!first && e.order <= last)) continue;
      if (e.dueAt > now + kEpsilon) continue;
      if (e.order < pickOrder) {
        pickOrder = e.order;
        pick = i;
      }
    }
    if (pick == UINT32_MAX) break;
    first = false;
    last = pickOrder;
    Entry& e = entries_[pick];
    if (!e.owner.IsNull() && !ObjectRegistry::Resolve(e.owner)) {
      Release(pick);
      continue;
    }
    if (e.interval < 0.0) {
      // Once: the slot is free before the call, which may schedule again under the same
      // name; the function moves out so the slot can be reused meanwhile.
      std::function<void()> fn = std::move(e.fn);
      Release(pick);
      if (fn) fn();
    } else {
      // Repeating: the next due time moves by whole intervals; one that is still due runs
      // next frame, so a sub-frame interval runs once per frame without piling up.
      e.dueAt += e.interval;
      if (e.dueAt < now) e.dueAt = now;
      executing_ = pick;
      entries_[pick].fn();
      executing_ = UINT32_MAX;
      Entry& after = entries_[pick];  // the call may have grown the array
      if (!after.live) {
        after.fn = nullptr;
        free_.push_back(pick);
      }
    }
  }
}

}  // namespace engine
