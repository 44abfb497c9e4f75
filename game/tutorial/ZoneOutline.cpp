#include "game/tutorial/ZoneOutline.h"

#include "game/zones/Area.h"

namespace ZoneOutline {

engine::Ref<Area> ZoneOn(const engine::GameObject& object) { return object.GetComponent<Area>(); }

engine::Ref<Area> ZoneInChildren(const engine::GameObject& object) { return object.GetComponentInChildren<Area>(); }

engine::SpriteRenderer* MarkerSprite(const engine::Ref<Area>& zone) {
  const Area* area = zone.Get();
  const engine::GameObject* marker = area ? area->AreaObject.Get() : nullptr;
  // Showing sprites only: a bought zone has hidden its marker and has no outline left.
  return marker ? marker->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
}

}  // namespace ZoneOutline
