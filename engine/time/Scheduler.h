#pragma once
// Calls scheduled by name on game time (Invoke / InvokeRepeating / CancelInvoke).
// Entries live in one reused array: scheduling with short names and small callbacks
// allocates nothing once the array has grown.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Scheduler {
 public:
  // interval < 0: once. A due call runs at most once per frame.
  void Add(ObjectId owner, std::string_view name, double dueAt, double interval, std::function<void()> fn);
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

  // Runs what is due at game time `now`, in the order it was scheduled.
  void Run(double now);

 private:
  struct Entry {
    ObjectId owner;
    std::string name;
    double dueAt = 0.0;
    double interval = -1.0;
    std::function<void()> fn;
    uint64_t order = 0;
    bool live = false;
  };
  void Release(uint32_t index);

  struct Due {
    uint64_t order;
    uint32_t index;
  };

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Due> due_;  // reused by Run
  uint64_t nextOrder_ = 0;
  size_t live_ = 0;
  uint32_t executing_ = UINT32_MAX;
};

}  // namespace engine
