#pragma once
// The trigger zone on a cash pile. While a body tagged "Player" stands in it, the pile's notes
// are paid into the cash balance one at a time, top note first, through
// GlobalEvents::InvokeCoinsAddition(Cash, value per note); the whole pile takes 0.1 s, however
// many notes lie on it. Entering also plays the collect coin effect once per visit, and the
// first entry into any pile marks the starter cash as found ("DoorCoins", "DoorCoinsCollect").
// Leaving stops the collection at once; what is left stays on the pile.
//
// The tutorial and the interface are the world's (ShopContext); a scene without them has a
// pile that pays in all the same.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class CashGenerator;
class GameFlowManager;
class UIManager;


class CashParent final : public engine::Behaviour {
  ENGINE_COMPONENT(CashParent)

 public:
  static constexpr float kPileSeconds = 0.1f;  // time to collect a whole pile
  static constexpr int kEffectCoins = 10;      // coins of the collect effect per visit

  engine::Ref<CashGenerator> cashGenerator;  // the pile this zone empties
  bool triggered = false;                    // the player is inside (one coin effect per visit)
  engine::Ref<engine::GameObject> cashParent;  // the entering body's child "Object"
  float collectionTime = 0.0f;               // seconds between two notes

  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // One note into the balance, or, on an empty pile, the end of the collection and the
  // tutorial's checks.
  void CollectCoin();

 private:
  GameFlowManager* Flow() const;
  UIManager* Interface() const;
  void PileEmptied();
};
