#include "game/player/PickupItems.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void PickupItems::Reflect(engine::Reflector& r) {
  r.Field("ItemType", ItemType);
  r.Field("decreasedSizeOnPickUp", decreasedSizeOnPickUp);
  r.Field("changeShapeOnDrop", changeShapeOnDrop);
  r.Field("sizeX", sizeX);
  r.Field("sizeY", sizeY);
  r.Field("sizeZ", sizeZ);
  r.Field("orignalSizeX", orignalSizeX);
  r.Field("orignalSizeY", orignalSizeY);
  r.Field("orignalSizeZ", orignalSizeZ);
}

void PickupItems::Awake() {
  const glm::vec3 scale = transform()->localScale();
  orignalSizeX = scale.x;
  orignalSizeY = scale.y;
  orignalSizeZ = scale.z;
  if (!changeShapeOnDrop) return;
  if (engine::Transform* placedLook = transform()->GetChild(1))
    placedLook->gameObject()->SetActive(false);
  else
    engine::Log::Error("PickupItems on " + gameObject()->Path() +
                       ": changeShapeOnDrop is set but the item has no second child (its placed look)");
}

void PickupItems::ApplyCarriedScale() {
  if (decreasedSizeOnPickUp) transform()->SetLocalScale({sizeX, sizeY, sizeZ});
}

void PickupItems::RestoreOriginalScale() { transform()->SetLocalScale({orignalSizeX, orignalSizeY, orignalSizeZ}); }
