#pragma once
// The player's timed boosts, bought with rewarded ads or wheel tokens: the rider and the
// moving item (skates) each make the player 1.5 times faster for a while, the gloves raise the
// carrying capacity. It sits on the player; the player's animations and upgrades read which
// boost runs.
//
// Only part of it is in the game yet. Real: the component under its name, on the player, and
// the three running flags the rest of the game reads. Not built: the offers on the floor, the
// ads, the timers and countdown panel, starting or ending a boost; so every flag stays false
// unless something sets it.
#include "engine/scene/Component.h"

class PlayerIAP final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerIAP)

 public:
  bool isRiderActive = false;       // the rider boost runs: the stick drives "Segway"
  bool isMovingItemActive = false;  // the skates run: "MoveSpeed" 0.5
  bool isGlovesActive = false;      // the gloves run: a larger carrying capacity
};
