#pragma once
// Keeps the boost countdown running while the player's PlayerIAP is still disabled (the
// tutorial enables it only after step 10, but a wheel token starts a boost at any time).
// Whether to drive it is decided once, on start; once PlayerIAP is enabled both drive the
// countdown, and PlayerIAP::ModifierUpdate counts a frame only once, so a boost still lasts
// its duration.
#include "engine/scene/Component.h"

class PlayerIAP;

class PlayerIAPModifier final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerIAPModifier)

 public:
  bool activate = false;  // set on start when the registry's PlayerIAP is disabled

  void Reflect(engine::Reflector& r) override { r.Field("activate", activate); }
  void Start() override;
  void Update() override;

 private:
  PlayerIAP* Boosts() const;
};
