#pragma once
// Routines: C++20 coroutines that wait between steps.
//
//   Routine Blink() {
//     while (true) { co_await Seconds{0.5f}; Toggle(); }
//   }
//   handle = StartRoutine(Blink());
//
// A routine runs at once up to its first wait. Waits: Seconds (game time, frozen at time
// scale 0), RealSeconds (unaffected by the time scale), NextFrame, NextFixedStep, Until
// (a condition checked once per frame), or another Routine (runs it to its end first).
// An exception ends the routine (and every routine awaiting it) with an error line.
// Frames come from a pool, so starting and running routines allocates nothing once warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Behaviour;
class RoutineRunner;

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool IsNull() const { return slot == 0; }
  void Reset() { slot = 0; generation = 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    bool failed = false;                   // ended by an exception: the awaiting routine ends too
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          // A failed child does not hand control back: its parent stays suspended without a
          // wait, and the runner ends the whole routine.
          auto next = h.promise().continuation;
          return next && !h.promise().failed ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a routine runs it as a child; the parent resumes when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct Seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct RealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
// Waits until the condition holds; checked once per frame with the other frame waits.
struct Until {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Owns the running routines of one world and resumes them at the frame's set points.
class RoutineRunner {
 public:
  RoutineRunner();
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // The clocks waits are measured against; the world sets them as each frame begins.
  void SetClock(uint64_t frame, double now, double realNow);
  void SetFixedStep(uint64_t fixedStep) { fixedStep_ = fixedStep; }

  RoutineHandle Start(Routine routine, Behaviour* owner);
  void Stop(RoutineHandle handle);
  // Cheap for an owner with no routines (the common case when objects are deactivated).
  void StopAllOf(ObjectId owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const { return running_; }

  // Resumes what waits for the fixed step.
  void ResumeFixed();
  // Resumes frame waits, due Seconds (game clock) and RealSeconds (real clock).
  void ResumeFrame();

  // ---- used by the awaitables, valid only while a routine is being resumed -----------
  enum class Wait : uint8_t { None, GameTime, RealTime, Frame, FixedStep, Condition };
  static RoutineRunner* Current();
  void SuspendCurrent(std::coroutine_handle<> leaf, Wait wait, double seconds,
                      const std::function<bool()>* condition);

 private:
  struct Slot {
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, resumed when the wait is over
    ObjectId owner;
    Wait wait = Wait::None;
    double wakeAt = 0.0;
    const std::function<bool()>* condition = nullptr;  // lives in the suspended frame
    uint32_t generation = 1;
    uint64_t waitFrame = 0;  // nothing resumes in the frame (or fixed step) its wait began
    bool active = false;
    bool stopRequested = false;  // stopped from inside its own step: ends when it suspends
  };
  void Resume(uint32_t index);
  void Finish(uint32_t index);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t running_ = 0;
  uint32_t current_ = 0;
  uint64_t frame_ = 0;
  uint64_t fixedStep_ = 0;
  double now_ = 0.0;
  double realNow_ = 0.0;
};

}  // namespace engine
