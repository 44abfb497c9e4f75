#pragma once
// The scene-wide registry: one reference per manager, all set in the scene, through which
// components reach the managers (InstanceManager::instance->playerStack). Read it on start
// or later: a component created before the registry finds `instance` still empty.
//
// The two profiles are configuration assets the game also writes while it runs (loaded
// levels, the live balances); the registry holds the world's working copies (LiveAsset.h).
//
// The registry sits below every manager it names: its Reflect, which checks each reference
// against its class, is defined at the top of game/ (game/InstanceManagerReflect.cpp).
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/ConfigAssets.h"
#include "game/core/LiveAsset.h"

class UIManager;
class Stack_Controller;
class VibrationExample;
class StoreManager;
class CustomerManager;
class DriveThruManager;
class WorkerManager;
class PlayerMovement;
class PlayerUpgradeManager;
class CompulsoryActivation;
class DataHandler;
class GameFlowManager;
class PlayerIAP;
class WheelManager;

class InstanceManager : public engine::Behaviour {
  ENGINE_COMPONENT(InstanceManager)

 public:
  // The first registry created; a later one does not replace it.
  static inline engine::InstanceSlot<InstanceManager> instance;

  // ---- content ------------------------------------------------------------------------------
  LiveAsset<PlayerProfiler> playerProfiler;
  LiveAsset<CurrencyProfiler> currencyProfiler;
  engine::Ref<UIManager> uIManager;
  engine::Ref<engine::Behaviour> characterController;  // any behaviour: nothing reads it as a type
  engine::Ref<Stack_Controller> playerStack;           // the player's stack
  engine::Ref<VibrationExample> vibrationManager;      // the haptics component
  engine::Ref<StoreManager> storeManager;              // the shop being played
  engine::Ref<CustomerManager> customerManager;
  engine::Ref<DriveThruManager> driveThruManager;
  engine::Ref<WorkerManager> workerManager;
  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerUpgradeManager> playerUpgradeManager;
  engine::Ref<CompulsoryActivation> compulsoryactivation;
  engine::Ref<DataHandler> datamanager;
  engine::Ref<GameFlowManager> gameflowmanager;
  engine::Ref<PlayerIAP> playerIAP;
  engine::Ref<WheelManager> spinWheel;

  void Reflect(engine::Reflector& r) override;
  // Takes `instance` if it is empty, and checks both profiles (an error line per fault).
  void Awake() override;
};
