#pragma once
// Multicast events for the game's hub (GlobalEvents.h).
//
// A handler is a Delegate: an object and one of its member functions (or a free function),
// compared by both, so the same pair can be removed again. The game runs on one thread, so a
// list is a plain vector. A raise calls the handlers that were subscribed when it began, to
// the end: a handler that leaves during a raise is still called by it (its entry is taken
// out when the outermost raise ends), one that joins is called from the next raise on. A
// raise allocates nothing.
//
// Handlers run in subscription order; a handler added twice runs twice; removing takes off
// its last occurrence. A component (any engine::Object) that is destroyed while still
// subscribed is skipped rather than called: its handle is checked before every call.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"

template <class... Args>
class Delegate {
 public:
  Delegate() = default;

  template <auto Method, class C>
  static Delegate Of(C* object) {
    Delegate d;
    d.target_ = object;
    d.call_ = [](void* target, Args... args) { (static_cast<C*>(target)->*Method)(args...); };
    if constexpr (std::is_base_of_v<engine::Object, C>)
      if (object) d.owner_ = static_cast<engine::Object*>(object)->id();
    return d;
  }

  template <auto Function>
  static Delegate Of() {
    Delegate d;
    d.call_ = [](void*, Args... args) { Function(args...); };
    return d;
  }

  explicit operator bool() const { return call_ != nullptr; }
  // False once the engine object it belongs to has been destroyed.
  bool Alive() const { return call_ && (owner_.IsNull() || engine::ObjectRegistry::Resolve(owner_) != nullptr); }
  void operator()(Args... args) const { call_(target_, args...); }

  friend bool operator==(const Delegate&, const Delegate&) = default;

 private:
  void* target_ = nullptr;
  void (*call_)(void*, Args...) = nullptr;
  engine::ObjectId owner_;
};

template <class... Args>
class GameEvent {
 public:
  using Handler = Delegate<Args...>;

  GameEvent() = default;
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  void Add(const Handler& handler) {
    assert(handler && "subscribing an empty handler");
    if (!handler) return;
    entries_.push_back({handler, 0});
  }

  void Remove(const Handler& handler) {
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.leftAt != 0 || !(e.handler == handler)) continue;
      if (raising_ == 0) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        // Raises already running still call it; later ones (a raise from inside a handler
        // included) do not.
        e.leftAt = raiseSerial_;
        leftDuringRaise_ = true;
      }
      return;
    }
  }

  GameEvent& operator+=(const Handler& handler) {
    Add(handler);
    return *this;
  }
  GameEvent& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }

  void Invoke(Args... args) {
    if (entries_.empty()) return;
    const uint64_t serial = ++raiseSerial_;
    const size_t count = entries_.size();  // handlers joining now are not part of this raise
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      // Copied: a handler may add to the list, which can move the entries.
      const Entry e = entries_[i];
      if (e.leftAt != 0 && e.leftAt < serial) continue;  // left before this raise began
      if (e.handler.Alive()) e.handler(args...);
    }
    if (--raising_ == 0 && leftDuringRaise_) {
      leftDuringRaise_ = false;
      std::erase_if(entries_, [](const Entry& x) { return x.leftAt != 0; });
    }
  }

  // Handlers subscribed (those that left during a raise in progress no longer count).
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.leftAt == 0 ? 1 : 0;
    return n;
  }
  void Clear() {
    assert(raising_ == 0 && "clearing an event from inside its own raise");
    entries_.clear();
  }

 private:
  struct Entry {
    Handler handler;
    uint64_t leftAt;  // serial of the latest raise when it left; 0 while subscribed
  };
  std::vector<Entry> entries_;
  uint64_t raiseSerial_ = 0;
  int raising_ = 0;
  bool leftDuringRaise_ = false;
};
