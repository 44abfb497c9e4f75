#pragma once
// A celebration when an object appears during play: when it becomes active in the
// hierarchy, its bursts play (sparks, confetti). Objects shown while a scene starts (a save
// restoring what was bought) stay quiet: nothing plays before `quietSeconds` of game time.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ParticleBurst;

class ShowEffect final : public Behaviour {
  ENGINE_COMPONENT(ShowEffect)

 public:
  std::vector<Ref<ParticleBurst>> bursts;
  float quietSeconds = 1.0f;

  void Reflect(Reflector& r) override;
  void OnEnable() override;

  // How many times the bursts were set off (for tests).
  int shows() const { return shows_; }

 private:
  int shows_ = 0;
};

}  // namespace engine
