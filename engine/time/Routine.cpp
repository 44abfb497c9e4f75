/*
 * Keeps suspended coroutines in a table of slots and resumes each when its wait is over. Start
 * takes the frame out of a Routine and runs it at once; a wait reached inside calls
 * SuspendCurrent, which records in the current slot what to resume and when, and ResumeFrame or
 * ResumeFixed later picks the slots that are due. Resume enters a slot's coroutine, and Finish
 * frees the slot together with its frame. The clocks must be set before these passes, since waits
 * are measured against them. gCurrent and the frame pool are shared without a lock, so routines
 * have to stay on one thread.
 */
#include "engine/time/Routine.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Coroutine frames come from per-size free lists, so a routine started in steady state
// reuses a frame instead of calling the allocator. Under AddressSanitizer frames go straight
// to the heap, so a resumed or destroyed stale frame is reported instead of hidden by reuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kBucket = 64;
constexpr std::size_t kBuckets = 16;  // pooled up to 1 KiB; larger frames use the heap

// A free block stores the pointer to the next free one in its own first bytes, so the lists need
// no storage beyond one head per size.
struct FramePool {
  std::array<void*, kBuckets> heads{};
  ~FramePool() {
    for (void*& head : heads)
      while (head) {
        void* next = *static_cast<void**>(head);
        std::free(head);
        head = next;
      }
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

RoutineRunner* gCurrent = nullptr;

}  // namespace

// Rounds the size up to whole buckets: 100 bytes give (100 + 63) / 64 = 2, a 128-byte block from
// heads[1]. 1024 bytes is bucket 16, the last pooled one; 1025 gives 17 and goes to malloc.
void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t bucket = (size + kBucket - 1) / kBucket;
  if (!kPoolFrames || bucket == 0 || bucket > kBuckets) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  void*& head = Pool().heads[bucket - 1];
  if (head) {
    void* p = head;
    head = *static_cast<void**>(p);
    return p;
  }
  void* p = std::malloc(bucket * kBucket);
  if (!p) throw std::bad_alloc();
  return p;
}

// Must reach the same bucket as operator new did for this size, or the block would join a list of
// another size.
void Routine::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t bucket = (size + kBucket - 1) / kBucket;
  if (!kPoolFrames || bucket == 0 || bucket > kBuckets) {
    std::free(p);
    return;
  }
  void*& head = Pool().heads[bucket - 1];
  *static_cast<void**>(p) = head;
  head = p;
}

void Routine::promise_type::unhandled_exception() {
  // A failing routine ends; the game carries on.
  failed = true;
  try {
    // Rethrows the exception in flight to learn its type. Both handlers swallow it, so the
    // coroutine goes on to final_suspend, which reads failed.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown error");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // Overwriting the handle without this would leak the frame held so far.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Returning the child's handle enters the child directly, within the same resume. The slot's leaf
// changes only when the child reaches a wait of its own.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
  handle_.promise().continuation = parent;
  return handle_;
}

void Seconds::await_suspend(std::coroutine_handle<> h) const {
  RoutineRunner::Current()->SuspendCurrent(h, RoutineRunner::Wait::GameTime, ExactSeconds(seconds), nullptr);
}
void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
  RoutineRunner::Current()->SuspendCurrent(h, RoutineRunner::Wait::RealTime, ExactSeconds(seconds), nullptr);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  RoutineRunner::Current()->SuspendCurrent(h, RoutineRunner::Wait::Frame, 0, nullptr);
}
void NextFixedStep::await_suspend(std::coroutine_handle<> h) const {
  RoutineRunner::Current()->SuspendCurrent(h, RoutineRunner::Wait::FixedStep, 0, nullptr);
}
void Until::await_suspend(std::coroutine_handle<> h) const {
  RoutineRunner::Current()->SuspendCurrent(h, RoutineRunner::Wait::Condition, 0, &condition);
}

RoutineRunner::RoutineRunner() { slots_.resize(1); }  // slot 0 is the null handle

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineRunner* RoutineRunner::Current() { return gCurrent; }

void RoutineRunner::SetClock(uint64_t frame, double now, double realNow) {
  frame_ = frame;
  now_ = now;
  realNow_ = realNow;
}

RoutineHandle RoutineRunner::Start(Routine routine, Behaviour* owner) {
  if (!routine.valid()) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.root = routine.Release();
  s.leaf = s.root;
  // Without an owner the id stays null, and the resume passes then skip the check that the owner
  // still exists.
  s.owner = owner ? owner->id() : ObjectId{};
  if (owner) ++owner->routineCount_;
  s.wait = Wait::None;
  s.condition = nullptr;
  s.active = true;
  s.stopRequested = false;
  ++running_;
  // Built before Resume because Finish changes the generation: a routine that ends without waiting
  // leaves the caller a handle that is already out of date. Nested starts can move slots_, so s is
  // not used after the resume.
  RoutineHandle handle{index, s.generation};
  Resume(index);
  return handle;
}

// Writes to the slot that Resume made current. The leaf may be a nested child, which the next
// resume then enters without going through the root. At game time 2.0 a wait of 0.5 s gives wakeAt
// 2.5.
void RoutineRunner::SuspendCurrent(std::coroutine_handle<> leaf, Wait wait, double seconds,
                                   const std::function<bool()>* condition) {
  Slot& s = slots_[current_];
  if (!(seconds > 0)) seconds = 0;  // negative or NaN: due at the next check
  s.leaf = leaf;
  s.wait = wait;
  s.condition = condition;
  s.waitFrame = wait == Wait::FixedStep ? fixedStep_ : frame_;
  s.wakeAt = wait == Wait::GameTime ? now_ + seconds : wait == Wait::RealTime ? realNow_ + seconds : 0.0;
}

// Calls nest when a routine starts another, so the previous runner and slot are saved and put
// back.
void RoutineRunner::Resume(uint32_t index) {
  RoutineRunner* previousRunner = gCurrent;
  uint32_t previousSlot = current_;
  gCurrent = this;
  current_ = index;
  // Cleared so that None after the resume means no new wait was set: the routine ended, or a
  // failed child left its parent suspended.
  slots_[index].wait = Wait::None;
  std::coroutine_handle<> leaf = slots_[index].leaf;
  leaf.resume();
  // slots_ may have grown while the routine ran (it can start others): index again.
  Slot& s = slots_[index];
  current_ = previousSlot;
  gCurrent = previousRunner;
  if (s.root.done() || s.stopRequested || s.wait == Wait::None) Finish(index);
}

// The slot is released before the frame is destroyed, because destructors of the routine's locals
// may call back into the runner and must find it inactive. They can also grow slots_, so s is not
// touched after that.
void RoutineRunner::Finish(uint32_t index) {
  Slot& s = slots_[index];
  if (!s.active) return;
  Routine::Handle root = s.root;
  s.root = {};
  s.leaf = {};
  s.active = false;
  s.condition = nullptr;
  // The new generation makes old handles to this slot fail IsRunning. After 4294967295 comes 1,
  // skipping the 0 of a null handle.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  --running_;
  free_.push_back(index);
  if (auto* owner = dynamic_cast<Behaviour*>(ObjectRegistry::Resolve(s.owner)); owner && owner->routineCount_ > 0)
    --owner->routineCount_;
  s.owner = {};
  // Destroying the root destroys the children it awaits along with it.
  if (root) root.destroy();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  return handle.slot != 0 && handle.slot < slots_.size() && slots_[handle.slot].active &&
         slots_[handle.slot].generation == handle.generation;
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Slot& s = slots_[handle.slot];
  // A routine cannot be destroyed while it is executing: it ends at its next wait.
  if (gCurrent == this && current_ == handle.slot) {
    s.stopRequested = true;
    return;
  }
  // If A starts B and B stops A, current_ is B's slot while A's wait is still None.
  if (s.wait == Wait::None) {  // running further up the stack (it started the caller)
    s.stopRequested = true;
    return;
  }
  Finish(handle.slot);
}

// The early return relies on Start and Finish keeping routineCount_ in step. An owner that no
// longer resolves has no count to read, so its slots are searched by id.
void RoutineRunner::StopAllOf(ObjectId owner) {
  if (owner.IsNull()) return;
  if (auto* b = dynamic_cast<Behaviour*>(ObjectRegistry::Resolve(owner)); b && b->routineCount_ == 0) return;
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].active && slots_[i].owner == owner) Stop(RoutineHandle{i, slots_[i].generation});
}

void RoutineRunner::StopAll() {
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].active) Stop(RoutineHandle{i, slots_[i].generation});
}

void RoutineRunner::ResumeFixed() {
  for (uint32_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // A wait begun in step 7 is passed over while fixedStep_ is 7 and resumes from step 8, so a
    // loop on NextFixedStep advances once per step.
    if (!s.active || s.wait != Wait::FixedStep || s.waitFrame >= fixedStep_) continue;
    if (!s.owner.IsNull() && !ObjectRegistry::Resolve(s.owner)) {
      Finish(i);
      continue;
    }
    Resume(i);
  }
}

void RoutineRunner::ResumeFrame() {
  constexpr double kEpsilon = 1e-9;  // so 3 frames of 1/60 s count as 0.05 s
  // The size is read again each round because a resumed routine can add slots. Their frame waits
  // carry the current frame number, so they are passed over until the next frame.
  for (uint32_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.active || s.waitFrame >= frame_) continue;
    bool due = false;
    switch (s.wait) {
      case Wait::GameTime: due = now_ + kEpsilon >= s.wakeAt; break;
      case Wait::RealTime: due = realNow_ + kEpsilon >= s.wakeAt; break;
      case Wait::Frame: due = true; break;
      case Wait::Condition: due = !s.condition || (*s.condition)(); break;
      case Wait::FixedStep:
      case Wait::None: break;
    }
    if (!due) continue;
    if (!s.owner.IsNull() && !ObjectRegistry::Resolve(s.owner)) {
      Finish(i);
      continue;
    }
    Resume(i);
  }
}

}  // namespace engine
