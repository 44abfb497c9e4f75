/*
 * Advances a texture offset at a fixed interval, through a repeating call that Start sets up once
 * from the reflected settings.
 */
#include "game/production/PizzaMachine.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void PizzaMachine::Reflect(engine::Reflector& r) {
  r.Field("targetMaterial", targetMaterial);
  r.Field("offsetYChange", offsetYChange);
  r.Field("delayBetweenChanges", delayBetweenChanges);
  r.Field("machineRunning", machineRunning);
}

void PizzaMachine::Start() {
  // The negated comparison also refuses NaN, for which every ordering is false; isfinite adds
  // infinity.
  if (!(delayBetweenChanges > 0.0f) || !std::isfinite(delayBetweenChanges)) {
    engine::Log::Error("PizzaMachine on " + gameObject()->Path() + ": delayBetweenChanges must be positive, got " +
                       std::to_string(delayBetweenChanges) + "; the belt stands still");
    return;
  }
  InvokeRepeating("ChangeOffset", delayBetweenChanges, delayBetweenChanges,
                  [this] { mainTextureOffset.y += offsetYChange; });
}
