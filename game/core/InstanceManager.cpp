/*
 * Claims the registry slot and checks the authored profiles when the component wakes.
 */
#include "game/core/InstanceManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void InstanceManager::Awake() {
  if (!instance) instance = this;
  const std::string where = "InstanceManager on " + gameObject()->Path();
  std::string error;
  // config() reads the authored table, so this check makes no working copy; an unset profile is
  // skipped without a message.
  if (const PlayerProfiler* p = playerProfiler.config(); p && !p->Validate(error))
    engine::Log::Error(where + ": asset " + playerProfiler.source.name + ": " + error);
  error.clear();
  if (const CurrencyProfiler* c = currencyProfiler.config(); c && !c->Validate(error))
    engine::Log::Error(where + ": asset " + currencyProfiler.source.name + ": " + error);
}
