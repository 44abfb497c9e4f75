#pragma once
// The player upgrade room's zone: walking in opens the upgrade panel on its Player tab, with
// the rows' buttons chosen for the cash in hand, and takes the joystick away until the panel
// is closed (closing is the interface's: its close button gives the joystick back).
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class PlayerUpgradeCabin final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerUpgradeCabin)

 public:
  void Reflect(engine::Reflector&) override {}
  void OnTriggerEnter(engine::Collider& other) override;
};
