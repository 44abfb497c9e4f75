#include "game/core/InstanceManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/NamedRef.h"

void InstanceManager::Reflect(engine::Reflector& r) {
  r.Field("playerProfiler", playerProfiler.source);
  r.Field("currencyProfiler", currencyProfiler.source);
  ReflectNamedRef<"UIManager">(r, "uIManager", uIManager);
  r.Field("characterController", characterController);
  ReflectNamedRef<"Stack_Controller">(r, "playerStack", playerStack);
  ReflectNamedRef<"VibrationExample">(r, "vibrationManager", vibrationManager);
  ReflectNamedRef<"StoreManager">(r, "storeManager", storeManager);
  ReflectNamedRef<"CustomerManager">(r, "customerManager", customerManager);
  ReflectNamedRef<"DriveThruManager">(r, "driveThruManager", driveThruManager);
  ReflectNamedRef<"WorkerManager">(r, "workerManager", workerManager);
  ReflectNamedRef<"PlayerMovement">(r, "playerMovement", playerMovement);
  ReflectNamedRef<"PlayerUpgradeManager">(r, "playerUpgradeManager", playerUpgradeManager);
  r.Field("compulsoryactivation", compulsoryactivation);
  r.Field("datamanager", datamanager);
  ReflectNamedRef<"GameFlowManager">(r, "gameflowmanager", gameflowmanager);
  ReflectNamedRef<"PlayerIAP">(r, "playerIAP", playerIAP);
  ReflectNamedRef<"WheelManager">(r, "spinWheel", spinWheel);
}

void InstanceManager::Awake() {
  if (!instance) instance = this;
  const std::string where = "InstanceManager on " + gameObject()->Path();
  std::string error;
  if (const PlayerProfiler* p = playerProfiler.config(); p && !p->Validate(error))
    engine::Log::Error(where + ": asset " + playerProfiler.source.name + ": " + error);
  error.clear();
  if (const CurrencyProfiler* c = currencyProfiler.config(); c && !c->Validate(error))
    engine::Log::Error(where + ": asset " + currencyProfiler.source.name + ": " + error);
}
