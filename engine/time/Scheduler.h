#pragma once
// Calls scheduled by name on game time (Invoke / InvokeRepeating / CancelInvoke).
// Entries live in one reused array: scheduling with short names and small callbacks
// allocates nothing once the array has grown, and neither does running them.
//
// Each frame, Run makes every call that fell due up to the frame's time, in the order of
// their due times (ties: the order they were scheduled in). A repeating call whose
// interval is shorter than the frame runs as many times as its interval fits, interleaved
// with the other calls by due time, so a pile collected every 1/120 s pays two notes in a
// 1/60 s frame and a long frame catches up on what it spanned. Every call runs with the
// frame's clock: what it reads as the time is the frame's, not its own due time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Scheduler {
 public:
  // interval < 0: once; 0: once a frame; > 0: every `interval` seconds of game time,
  // caught up within the frame (at most kMaxRunsPerFrame times, beyond which the missed
  // runs are dropped: an interval too small to mean anything must not hang the frame).
  // Without `catchUp` a repeat runs at most once a frame and skips what it missed.
  static constexpr int kMaxRunsPerFrame = 1000;
  // What is due within this much after the frame's time runs in it: a frame sum and a
  // float interval added up many times land a hair either side of the same instant.
  static constexpr double kDueTolerance = 1e-6;

  void Add(ObjectId owner, std::string_view name, double dueAt, double interval, std::function<void()> fn,
           bool catchUp = true);
  void Cancel(ObjectId owner, std::string_view name);
  void CancelAll(ObjectId owner);
  // Cancels every entry whose owner matches (one pass, for batches of destroyed owners).
  template <class Pred>
  void CancelWhere(Pred&& ownerMatches) {
    for (uint32_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].live && ownerMatches(entries_[i].owner)) Release(i);
  }
  void Clear();
  bool IsScheduled(ObjectId owner, std::string_view name) const;
  bool IsScheduled(ObjectId owner) const;  // under any name
  size_t Count() const { return live_; }

  // Runs what is due at game time `now`, by due time, then by the order it was scheduled.
  // What a call schedules (once or repeating, even due at once) waits for the next Run; a
  // call cancelled by an earlier one (its own included) does not run again.
  void Run(double now);

 private:
  struct Entry {
    ObjectId owner;
    std::string name;
    double dueAt = 0.0;
    double interval = -1.0;
    bool catchUp = true;
    std::function<void()> fn;
    uint64_t order = 0;
    bool live = false;
  };
  void Release(uint32_t index);

  struct Due {
    double dueAt;
    uint64_t order;
    uint32_t index;
    int runs;  // times this entry ran in this Run
  };
  // Heap order: the earliest due first, then the earliest scheduled.
  static bool Later(const Due& a, const Due& b) { return a.dueAt != b.dueAt ? a.dueAt > b.dueAt : a.order > b.order; }

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Due> due_;  // reused by Run: a heap of what is due
  uint64_t nextOrder_ = 0;
  size_t live_ = 0;
  uint32_t executing_ = UINT32_MAX;
};

}  // namespace engine
