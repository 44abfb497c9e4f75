#pragma once
// Generic single-instance components, over the derived class T (CRTP):
//
//   class SoundManager : public SingletonLocal<SoundManager> { ENGINE_COMPONENT(SoundManager) ... };
//   SingletonLocal<SoundManager>::Instance()->Play("Pick");
//
// The four differ in what creation does with the shared `instance` slot:
//   Singleton<T>           holds it; validation names the object after T
//   SingletonLocal<T>      takes it if empty; Instance() finds or makes a T when it is empty
//   SingletonInternal<T>   always overwrites it with the newest T
//   SingletonPersistent<T> the first keeps it and survives scene loads; a later one destroys
//                          its own object
// A derived class that overrides Awake calls the base's Awake first. The slots read as empty
// once their object is destroyed and are reset when a world goes away (InstanceSlot.h).
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/World.h"

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static inline engine::InstanceSlot<T> instance;

  // What validating the component in an editor does: names its object after T, so a scene
  // shows at a glance which manager an object carries. Content tools call it; the game does
  // not rename objects while it runs (names key saved data).
  void OnValidate() {
    if (gameObject()) gameObject()->SetName(T::kTypeName);
  }
};

template <class T>
class SingletonLocal : public engine::Behaviour {
 public:
  static inline engine::InstanceSlot<T> instance;

  // The instance; when there is none yet, the first active T in the current world's scene,
  // or else a new object named after T carrying a new T. nullptr (with an error line) only
  // when there is no world to look in.
  static T* Instance() {
    if (T* existing = instance.get()) return existing;
    engine::World* world = engine::World::Current();
    if (!world) {
      engine::Log::Error(std::string("SingletonLocal<") + T::kTypeName + ">.Instance: there is no world to find or make one in");
      return nullptr;
    }
    for (engine::GameObject* root : world->roots())
      if (T* found = root->GetComponentInChildren<T>()) {
        instance = found;
        return found;
      }
    engine::GameObject* made = world->CreateObject(T::kTypeName);
    T* component = made->AddComponent<T>();
    instance = component;
    return component;
  }

  void Awake() override {
    if (!instance) instance = static_cast<T*>(this);
  }
};

template <class T>
class SingletonInternal : public engine::Behaviour {
 public:
  static inline engine::InstanceSlot<T> instance;

  void Awake() override { instance = static_cast<T*>(this); }
};

template <class T>
class SingletonPersistent : public engine::Behaviour {
 public:
  static inline engine::InstanceSlot<T> instance;

  void Awake() override {
    if (instance && instance.get() != this) {
      duplicate_ = true;
      if (engine::World* w = world()) w->Destroy(gameObject());
      return;
    }
    instance = static_cast<T*>(this);
    gameObject()->MarkPersistent();
  }

 protected:
  // True for a later copy that is destroying itself: a derived Awake stops when it is set.
  bool duplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};
