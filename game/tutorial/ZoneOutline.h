#pragma once
// What the screen arrow needs of a purchase zone (Area): whether an object carries one, and
// the first sprite under the zone's floor marker (AreaObject), whose bounds are the zone's
// outline on screen. The zones sit above the tutorial: each zone enters its marker in the
// world's shop context when it wakes, and the arrow reads it there.
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
class World;
}

namespace ZoneOutline {
// `object` itself when it carries a zone, else empty.
engine::Ref<engine::GameObject> ZoneOn(engine::World& world, engine::GameObject& object);
// The first object carrying a zone, depth first from `object` (itself included), active
// objects only; empty when none does.
engine::Ref<engine::GameObject> ZoneInChildren(engine::World& world, engine::GameObject& object);
// nullptr for no zone, a zone without marker or a marker without a shown sprite.
engine::SpriteRenderer* MarkerSprite(engine::World& world, const engine::Ref<engine::GameObject>& zone);
}  // namespace ZoneOutline
