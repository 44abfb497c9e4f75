// The scene-wide registry's fields. The registry's class sits in game/core, below every
// manager it names, so its fields are listed here, at the top of game/, where every manager's
// class can be seen and each reference is checked against its type.
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/InstanceManager.h"
#include "game/player/PlayerIAP.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/DriveThruManager.h"
#include "game/selling/StoreManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/WorkerManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WheelManager.h"

void InstanceManager::Reflect(engine::Reflector& r) {
  r.Field("playerProfiler", playerProfiler.source);
  r.Field("currencyProfiler", currencyProfiler.source);
  r.Field("uIManager", uIManager);
  r.Field("characterController", characterController);
  r.Field("playerStack", playerStack);
  r.Field("vibrationManager", vibrationManager);
  r.Field("storeManager", storeManager);
  r.Field("customerManager", customerManager);
  r.Field("driveThruManager", driveThruManager);
  r.Field("workerManager", workerManager);
  r.Field("playerMovement", playerMovement);
  r.Field("playerUpgradeManager", playerUpgradeManager);
  r.Field("compulsoryactivation", compulsoryactivation);
  r.Field("datamanager", datamanager);
  r.Field("gameflowmanager", gameflowmanager);
  r.Field("playerIAP", playerIAP);
  r.Field("spinWheel", spinWheel);
}
