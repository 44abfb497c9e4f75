#pragma once
// A trigger over one shop's floor. The player walking in records that shop as the one last
// entered ("PlayerInShop"); the camera frames that shop's stations and the rewarded pick-up
// spots appear there. Leaving changes nothing, so on the path between two shops the player
// still belongs to the last one.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class ShopDetection final : public engine::Behaviour {
  ENGINE_COMPONENT(ShopDetection)

 public:
  static constexpr int kLastShop = 5;  // Shop6

  int shopNumber = 0;  // as stored: 0 for Shop1

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider& other) override;
};
