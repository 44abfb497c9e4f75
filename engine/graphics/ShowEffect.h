#pragma once
// A celebration when an object appears during play: when it becomes active in the
// hierarchy, its bursts play (sparks, confetti) and its `bounce` pieces pop up from small
// with an overshoot. Objects shown while a scene starts (a save restoring what was bought)
// stay quiet: nothing plays before `quietSeconds` of game time have passed since the scene
// was loaded.
//
// Only the listed pieces are scaled, never the object itself: list the visual children
// (meshes), not what carries colliders or navigation obstacles, whose shapes must not
// change under the game.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class ParticleBurst;

class ShowEffect final : public Behaviour {
  ENGINE_COMPONENT(ShowEffect)

 public:
  std::vector<Ref<ParticleBurst>> bursts;
  std::vector<Ref<Transform>> bounce;
  float quietSeconds = 1.0f;
  float bounceFrom = 0.35f;     // of each piece's own scale, where the pop starts
  float bounceSeconds = 0.55f;  // to its own scale, overshooting on the way

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // How many times the effect played (for tests).
  int shows() const { return shows_; }

 private:
  // Each piece's own scale, taken the first time it pops: a show that comes while the last
  // pop still runs starts from the same rest, so repeated shows never shrink a piece.
  std::vector<glm::vec3> rest_;
  std::vector<TweenHandle> pops_;
  int shows_ = 0;
};

}  // namespace engine
