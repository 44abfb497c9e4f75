#pragma once
// Identity of everything in a scene (objects, components, transforms). A handle is an
// (index, generation) pair into one slot table: index 0 is null, and destroying an object
// bumps its slot's generation, so every handle to it reads as empty from then on.
#include <cstdint>
#include <cstddef>
#include <type_traits>

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsNull() const { return index == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace ObjectRegistry {
ObjectId Register(Object* object);
void Unregister(ObjectId id);
// The live object behind id, or nullptr when it is null or the object is gone.
Object* Resolve(ObjectId id);
// Number of live objects (tests and memory figures).
uint32_t LiveCount();
}  // namespace ObjectRegistry

class Object {
 public:
  Object() : id_(ObjectRegistry::Register(this)) {}
  // A copy is a new object with an identity of its own.
  Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { ObjectRegistry::Unregister(id_); }

  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

// A non-owning handle. Get() is the only way through it, and gives nullptr once the
// object is destroyed, so nothing holds a raw pointer across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : id_(other.id()) {}

  T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Alive() const { return Get() != nullptr; }

  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }
  // The loader and the prefab cloner write ids of already type-checked objects.
  ObjectId& rawId() { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  ObjectId id_;
};

}  // namespace engine
