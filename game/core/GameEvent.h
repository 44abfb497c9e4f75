#pragma once
// Multicast events for the game's hub (GlobalEvents.h).
//
// A handler is a Delegate: an object and one of its member functions (or a free function),
// compared by both, so the same pair can be removed again. Subscribing and unsubscribing
// replace the event's handler list with a new one by compare-and-swap; a raise takes the
// list it found and calls that one to the end. So a handler that leaves (or joins) during a
// raise changes the next raise, not the one in progress; a raise allocates nothing.
//
// Handlers run in subscription order; a handler added twice runs twice; removing takes off
// its last occurrence. A component (any engine::Object) that is destroyed while still
// subscribed is skipped rather than called: its handle reads as empty.
#include <atomic>
#include <cstddef>
#include <memory>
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
  using List = std::vector<Handler>;

  GameEvent() = default;
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  void Add(const Handler& handler) {
    if (!handler) return;
    std::shared_ptr<const List> seen = list_.load();
    for (;;) {
      auto next = std::make_shared<List>();
      if (seen) {
        next->reserve(seen->size() + 1);
        *next = *seen;
      }
      next->push_back(handler);
      if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
    }
  }

  void Remove(const Handler& handler) {
    std::shared_ptr<const List> seen = list_.load();
    for (;;) {
      if (!seen) return;
      size_t at = seen->size();
      for (size_t i = seen->size(); i-- > 0;)
        if ((*seen)[i] == handler) {
          at = i;
          break;
        }
      if (at == seen->size()) return;  // not subscribed: nothing changes
      std::shared_ptr<const List> next;
      if (seen->size() > 1) {
        auto reduced = std::make_shared<List>();
        reduced->reserve(seen->size() - 1);
        for (size_t i = 0; i < seen->size(); ++i)
          if (i != at) reduced->push_back((*seen)[i]);
        next = std::move(reduced);
      }
      if (list_.compare_exchange_weak(seen, std::move(next))) return;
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

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> list = list_.load();
    if (!list) return;
    for (const Handler& handler : *list)
      if (handler.Alive()) handler(args...);
  }

  size_t Count() const {
    const std::shared_ptr<const List> list = list_.load();
    return list ? list->size() : 0;
  }
  void Clear() { list_.store(nullptr); }

 private:
  // Null while nobody listens, so a raise with no subscriber is one load and a test.
  std::atomic<std::shared_ptr<const List>> list_;
};
