#pragma once
// The starter cash at the shop door: on start, while "DoorCoins" is 0 (the player has never
// stepped onto a cash pile), the pile on the same object is filled up to `Amount` notes, one
// 150 payment each. The starting cash of a new game is therefore Amount x 150 (the currency
// profile starts the cash at 0).
//
// Notes the pile restored from the store count towards `Amount`: a starter pile that was
// saved before the player found it restarts with the same notes, not with twice as many.
#include "engine/scene/Component.h"
#include "game/core/Ranges.h"

class GiveDeaultCoins final : public engine::Behaviour {
  ENGINE_COMPONENT(GiveDeaultCoins)

 public:
  int Amount = 0;  // starter notes

  void Reflect(engine::Reflector& r) override { r.Field("Amount", Amount, ranges::kPool); }
  void Start() override;
};
