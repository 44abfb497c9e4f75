#include "game/tutorial/ZoneOutline.h"

// Purchase zones are not in the game yet: nothing carries one.
namespace ZoneOutline {
engine::Ref<Area> ZoneOn(const engine::GameObject& /*object*/) { return {}; }
engine::Ref<Area> ZoneInChildren(const engine::GameObject& /*object*/) { return {}; }
engine::SpriteRenderer* MarkerSprite(const engine::Ref<Area>& /*zone*/) { return nullptr; }
}  // namespace ZoneOutline
