/*
 * Plays a short celebration each time the object is enabled, once the scene has been loaded long
 * enough. The first show records each piece's own scale; every show then shrinks the pieces and
 * lets the world's tweens grow them back. Disabling stops pops still running and restores the
 * recorded scale. The lists bounce, rest_ and pops_ are matched by index.
 */
#include "engine/graphics/ShowEffect.h"

#include "engine/graphics/ParticleBurst.h"
#include "engine/scene/SceneClock.h"
#include "engine/scene/World.h"

namespace engine {

void ShowEffect::Reflect(Reflector& r) {
  r.Field("bursts", bursts);
  r.Field("bounce", bounce);
  r.Field("quietSeconds", quietSeconds);
  r.Field("bounceFrom", bounceFrom);
  r.Field("bounceSeconds", bounceSeconds);
}

void ShowEffect::OnEnable() {
  World* w = world();
  const SceneClock* clock = w ? w->GetModule<SceneClock>() : nullptr;
  // Past this check w is not null, because a clock is found only through a world.
  if (!clock || clock->SinceLoad(*w) < quietSeconds) return;
  ++shows_;
  for (const Ref<ParticleBurst>& b : bursts)
    if (ParticleBurst* burst = b.Get()) {
      burst->gameObject()->SetActive(true);
      burst->Play();
    }
  if (rest_.size() != bounce.size()) {
    rest_.assign(bounce.size(), glm::vec3(1.0f));
    pops_.assign(bounce.size(), TweenHandle{});
    for (size_t i = 0; i < bounce.size(); ++i)
      if (const Transform* piece = bounce[i].Get()) rest_[i] = piece->localScale();
  }
  TweenManager& tweens = w->tweens();
  for (size_t i = 0; i < bounce.size(); ++i) {
    Transform* piece = bounce[i].Get();
    if (!piece) continue;
    tweens.Kill(pops_[i]);
    // With a rest scale of 2 and bounceFrom at 0.35, the pop starts at 0.7.
    piece->SetLocalScale(rest_[i] * bounceFrom);
    // OutBack's overshoot of 2.4 swells the piece about 15 % past its size before it settles.
    pops_[i] = tweens.Scale(piece, rest_[i], bounceSeconds).SetEase(Ease::OutBack, 2.4f);
  }
}

void ShowEffect::OnDisable() {
  // Hidden mid-pop, the pieces are left at their own size, not caught small.
  World* w = world();
  // pops_ is empty until the first show, and bounce may have changed length since, so both bounds
  // are needed.
  for (size_t i = 0; i < pops_.size() && i < bounce.size(); ++i)
    if (w && w->tweens().IsActive(pops_[i])) {
      w->tweens().Kill(pops_[i]);
      if (Transform* piece = bounce[i].Get()) piece->SetLocalScale(rest_[i]);
    }
}

}  // namespace engine
