/*
 * Runs an image's fill from empty to full at a steady rate over timeToFill when the component is
 * enabled.
 */
#include "game/zones/CircularBarFiller.h"

#include "engine/scene/World.h"
#include "engine/ui/Image.h"

void CircularBarFiller::Reflect(engine::Reflector& r) {
  r.Field("fillImage", fillImage);
  r.Field("timeToFill", timeToFill);
}

void CircularBarFiller::OnEnable() {
  engine::ui::Image* image = fillImage.Get();
  engine::World* w = world();
  if (!image || !w) return;
  image->SetFillAmount(0.0f);
  w->tweens().Kill(fill_);
  engine::Ref<engine::ui::Image> target = image;
  fill_ = w->tweens()
              .Float(target, 0.0f, 1.0f, timeToFill,
                     [target](float amount) {
                       // Looked up again on each tick, so an image destroyed mid-fill is skipped.
                       if (engine::ui::Image* i = target.Get()) i->SetFillAmount(amount);
                     })
              .SetEase(engine::Ease::Linear);
}

// Stops the fill where it stands; OnEnable starts again from zero.
void CircularBarFiller::OnDisable() {
  if (engine::World* w = world()) w->tweens().Kill(fill_);
}
