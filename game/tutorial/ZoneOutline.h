#pragma once
// What the screen arrow needs of a purchase zone (Area): whether an object carries one, and
// the first sprite under the zone's floor marker (AreaObject), whose bounds are the zone's
// outline on screen.
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

class Area;

namespace ZoneOutline {
// Empty when the object carries none.
engine::Ref<Area> ZoneOn(const engine::GameObject& object);
// Depth first from `object` (itself included), active objects only.
engine::Ref<Area> ZoneInChildren(const engine::GameObject& object);
// nullptr for an empty zone, a zone without marker or a marker without sprite.
engine::SpriteRenderer* MarkerSprite(const engine::Ref<Area>& zone);
}  // namespace ZoneOutline
