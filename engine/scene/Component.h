#pragma once
// Components and behaviours. A behaviour overrides only the callbacks it uses; the
// ENGINE_COMPONENT macro in its class body records which ones, so the frame loop calls
// Update/FixedUpdate/LateUpdate only on behaviours that have them.
//
// Lifecycle (see World.h for the frame order):
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the behaviour becomes enabled and its object active in hierarchy
//   Start      once, before the behaviour's first FixedUpdate or Update
//   OnDisable  each time it stops being enabled-and-active (and before OnDestroy)
//   OnDestroy  once, when the object or component is destroyed (if Awake ran)
//   OnApplicationPause / OnApplicationQuit  while active, and only once Start has run: what a
//              behaviour saves there it restores in Start, so before it there is nothing to save
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/time/Routine.h"

namespace engine {

class World;
class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object until it is attached.
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual const char* TypeName() const { return "Component"; }
  // A copy for prefab instantiation; nullptr means the type cannot be copied.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Lists the content-settable fields (see Reflect.h).
  virtual void Reflect(Reflector&) {}
  // Which per-frame callbacks the type overrides (CallbackBits); plain components have none.
  virtual uint32_t CallbackMask() const { return 0; }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;  // nullptr for prefab templates and objects still being loaded

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectTree;
  GameObject* gameObject_ = nullptr;
};

enum CallbackBits : uint32_t {
  kCallsUpdate = 1u << 0,
  kCallsFixedUpdate = 1u << 1,
  kCallsLateUpdate = 1u << 2,
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and OnEnable has run.
  bool isActiveAndEnabled() const { return running_; }

  // ---- lifecycle: public so the engine (and CallbackMaskOf) can reach them ----------
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // ---- calls scheduled by name, on game time ----------------------------------------
  // Runs fn once after `delay` seconds. Keeps running while the behaviour is disabled,
  // ends with the behaviour's destruction.
  void Invoke(std::string_view name, float delay, std::function<void()> fn);
  // Runs fn after `first` seconds, then every `interval` seconds. An interval shorter than
  // a frame catches up within the frame: the call runs as often as its interval says, in
  // order with the other calls due. OncePerFrame keeps it to one run a frame instead, for
  // per-frame work whose interval only means "as often as the frames come". An interval
  // of 0 runs once a frame either way.
  enum class Repeat { CatchUp, OncePerFrame };
  void InvokeRepeating(std::string_view name, float first, float interval, std::function<void()> fn,
                       Repeat repeat = Repeat::CatchUp);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;  // under any name

  // ---- routines ----------------------------------------------------------------------
  // Runs the routine at once up to its first wait. It stops when this behaviour is
  // destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class World;
  friend class RoutineRunner;
  uint32_t routineCount_ = 0;  // routines owned, kept by the runner
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
};

template <class T>
constexpr uint32_t CallbackMaskOf() {
  uint32_t mask = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {  // plain components take no callbacks
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) mask |= kCallsLateUpdate;
  }
  return mask;
}

// Put in the body of every component class (behaviours and plain components): names the
// type, makes it copyable for prefabs and records which per-frame callbacks it overrides.
#define ENGINE_COMPONENT(Type)                                                                          \
 public:                                                                                                \
  static constexpr const char* kTypeName = #Type;                                                       \
  const char* TypeName() const override { return kTypeName; }                                           \
  std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); } \
  uint32_t CallbackMask() const override { return ::engine::CallbackMaskOf<Type>(); }

}  // namespace engine
