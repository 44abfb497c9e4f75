#include "engine/graphics/ShowEffect.h"

#include "engine/graphics/ParticleBurst.h"
#include "engine/scene/World.h"

namespace engine {

void ShowEffect::Reflect(Reflector& r) {
  r.Field("bursts", bursts);
  r.Field("quietSeconds", quietSeconds);
}

void ShowEffect::OnEnable() {
  const World* w = world();
  if (!w || w->time().time < quietSeconds) return;
  ++shows_;
  for (const Ref<ParticleBurst>& b : bursts)
    if (ParticleBurst* burst = b.Get()) {
      burst->gameObject()->SetActive(true);
      burst->Play();
    }
}

}  // namespace engine
