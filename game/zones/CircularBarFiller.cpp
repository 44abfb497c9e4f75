#include "game/zones/CircularBarFiller.h"

#include "engine/scene/World.h"
#include "engine/ui/Image.h"

void CircularBarFiller::Reflect(engine::Reflector& r) {
  r.Field("fillImage", fillImage);
  r.Field("timeToFill", timeToFill);
}

void CircularBarFiller::OnEnable() {}

void CircularBarFiller::OnDisable() {}
