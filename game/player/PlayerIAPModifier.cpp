/*
 * Latches on start whether the registry's PlayerIAP is disabled, then forwards each frame to
 * ModifierUpdate, looking PlayerIAP up anew and skipping the frame if it is missing.
 */
#include "game/player/PlayerIAPModifier.h"

#include "game/core/InstanceManager.h"
#include "game/player/PlayerIAP.h"

PlayerIAP* PlayerIAPModifier::Boosts() const {
  InstanceManager* registry = InstanceManager::instance.get();
  return registry ? registry->playerIAP.Get() : nullptr;
}

void PlayerIAPModifier::Start() {
  if (const PlayerIAP* boosts = Boosts(); boosts && !boosts->enabled()) activate = true;
}

void PlayerIAPModifier::Update() {
  if (!activate) return;
  if (PlayerIAP* boosts = Boosts()) boosts->ModifierUpdate();
}
