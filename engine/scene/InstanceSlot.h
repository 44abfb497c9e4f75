#pragma once
// The game's single-instance fields ("static Instance"). A slot holds a handle, so it reads
// as empty once its object is destroyed (a scene unload destroys the scene's managers);
// dropping a world resets every slot, so tests can build worlds one after another.
//
//   class CustomerManager : public Behaviour { public: static inline InstanceSlot<CustomerManager> Instance; };
#include "engine/scene/Object.h"

namespace engine {

namespace InstanceSlots {
void Register(ObjectId* slot);
void Unregister(ObjectId* slot);
void ResetAll();
void ClearDead();
}  // namespace InstanceSlots

template <class T>
class InstanceSlot {
 public:
  InstanceSlot() { InstanceSlots::Register(&ref_.rawId()); }
  // A slot in a scope (tests, tools) must leave the list, or the next reset writes to it.
  ~InstanceSlot() { InstanceSlots::Unregister(&ref_.rawId()); }
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;

  InstanceSlot& operator=(T* object) {
    ref_ = Ref<T>(object);
    return *this;
  }
  T* get() const { return ref_.Get(); }
  T* operator->() const { return ref_.Get(); }
  operator T*() const { return ref_.Get(); }

 private:
  Ref<T> ref_;
};

}  // namespace engine
