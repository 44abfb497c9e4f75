#include "game/progression/ShopDetection.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

void ShopDetection::Reflect(engine::Reflector& r) { r.Field("shopNumber", shopNumber, engine::Limits{0, kLastShop}); }

void ShopDetection::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject() || !other.gameObject()->CompareTag("Player")) return;
  // Only a change is written: walking back and forth inside one shop, or a launch that puts
  // the player inside the shop it left from, stores nothing.
  if (GlobalData::PlayerInShopNo != shopNumber) GlobalData::PlayerInShopNo = shopNumber;
}
