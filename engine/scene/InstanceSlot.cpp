/*
 * Keeps one list of pointers to handle fields so they can be emptied together.
 */
#include "engine/scene/InstanceSlot.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<ObjectId*>& Slots() {
  // Built inside the first Register call, so it exists whatever order static slots are constructed
  // in.
  static std::vector<ObjectId*> slots;  // filled during static initialisation
  return slots;
}
}  // namespace

void InstanceSlots::Register(ObjectId* slot) { Slots().push_back(slot); }

void InstanceSlots::Unregister(ObjectId* slot) {
  auto& slots = Slots();
  slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
}

void InstanceSlots::ResetAll() {
  for (ObjectId* s : Slots()) *s = {};
}

void InstanceSlots::ClearDead() {
  for (ObjectId* s : Slots())
    if (!ObjectRegistry::Resolve(*s)) *s = {};
}

}  // namespace engine
