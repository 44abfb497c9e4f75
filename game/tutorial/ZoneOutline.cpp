/*
 * Finds purchase zones and their outline sprites through the shop context, which maps an object's
 * id to its marker. ZoneOn and ZoneInChildren yield a zone object, and MarkerSprite follows that
 * object's entry to the sprite.
 */
#include "game/tutorial/ZoneOutline.h"

#include "engine/scene/Transform.h"
#include "game/core/ShopContext.h"

namespace ZoneOutline {

namespace {
// Tests the object before its children and stops at the first hit. An inactive object ends its
// whole branch, so zones beneath it are not visited.
engine::GameObject* FirstZone(const game::ShopContext& context, engine::GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (context.ZoneMarker(object.id())) return &object;
  for (engine::Transform* child : object.transform()->children())
    if (engine::GameObject* zone = FirstZone(context, *child->gameObject())) return zone;
  return nullptr;
}
}  // namespace

engine::Ref<engine::GameObject> ZoneOn(engine::World& world, engine::GameObject& object) {
  // Unlike the search through children, this does not ask whether the object is active.
  if (!game::ShopContext::Of(world).ZoneMarker(object.id())) return {};
  return &object;
}

engine::Ref<engine::GameObject> ZoneInChildren(engine::World& world, engine::GameObject& object) {
  return FirstZone(game::ShopContext::Of(world), object);
}

engine::SpriteRenderer* MarkerSprite(engine::World& world, const engine::Ref<engine::GameObject>& zone) {
  const engine::GameObject* object = zone.Get();
  const engine::Ref<engine::GameObject>* entry = object ? game::ShopContext::Of(world).ZoneMarker(object->id()) : nullptr;
  const engine::GameObject* marker = entry ? entry->Get() : nullptr;
  // Showing sprites only: a bought zone has hidden its marker and has no outline left.
  return marker ? marker->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
}

}  // namespace ZoneOutline
