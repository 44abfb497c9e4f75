/*
 * Maps handles to live objects through one slot table, recycling freed slots through a list linked
 * by index.
 */
#include "engine/scene/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
  // Head of the free list; 0 ends it, since slot 0 is never freed.
  uint32_t freeHead = 0;
  uint32_t live = 0;
};

Registry& Get() {
  static Registry registry;
  return registry;
}

}  // namespace

ObjectId ObjectRegistry::Register(Object* object) {
  Registry& r = Get();
  uint32_t index;
  if (r.freeHead != 0) {
    index = r.freeHead;
    r.freeHead = r.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  // Taken only after the push_back, which may move the slots.
  Slot& s = r.slots[index];
  s.object = object;
  s.nextFree = 0;
  ++r.live;
  return ObjectId{index, s.generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
  Registry& r = Get();
  if (id.index == 0 || id.index >= r.slots.size()) return;
  Slot& s = r.slots[id.index];
  // A stale or repeated id stops here, so no slot joins the free list twice.
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // Generation 0 is never handed out, so a wrapped counter cannot resurrect a null id.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  // The last slot freed is reused first: free 3, then 5, and the next two registrations take 5,
  // then 3.
  s.nextFree = r.freeHead;
  r.freeHead = id.index;
  --r.live;
}

Object* ObjectRegistry::Resolve(ObjectId id) {
  Registry& r = Get();
  if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

uint32_t ObjectRegistry::LiveCount() { return Get().live; }

}  // namespace engine
