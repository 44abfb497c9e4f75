/*
 * Tells an engine::ComponentRegistry which game component types exist, so that a ContentLibrary
 * built over that registry can work with them. Types whose headers are included here are added one
 * by one, and the remaining groups add theirs through functions that receive the same registry.
 * The fuzz targets that load scenes or prefabs call RegisterEngineComponents on the registry
 * first, then this, and only then construct the library. Besides the registry, the function also
 * fills the Operations table, which is reached through static calls.
 */
#include "game/GameModule.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Operations.h"
#include "game/Registration.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/InstanceManager.h"
#include "game/economy/CashGenerator.h"
#include "game/economy/CashParent.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/GiveDeaultCoins.h"
#include "game/economy/PlayerCoinEffect.h"
#include "game/economy/_CoinsManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraFraming.h"
#include "game/player/Collectables.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerIAP.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SandboxSink.h"
#include "game/player/SandboxSource.h"
#include "game/player/Stack_Controller.h"
#include "game/production/ItemTruck.h"
#include "game/production/Machine.h"
#include "game/production/PackageItem.h"
#include "game/production/PackagePickup.h"
#include "game/production/PizzaMachine.h"
#include "game/production/StopBehindTraffic.h"
#include "game/selling/Counter.h"
#include "game/selling/DriveThruManager.h"
#include "game/selling/PackageTable.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"
#include "game/services/AnalyticsMediator.h"
#include "game/services/EventAnalyticsConnection.h"
#include "game/services/InternetCheck.h"
#include "game/services/MemoryAdvisor.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"
#include "game/ui/UIManager.h"

namespace game {
// The shop's components register here as they are built.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // core
  registry.Add<DataHandler>();
  registry.Add<InstanceManager>();
  registry.Add<CompulsoryActivation>();
  // player
  registry.Add<PlayerMovement>();
  registry.Add<PlayerAnimations>();
  registry.Add<PlayerIAP>();
  registry.Add<CameraFollow>();
  registry.Add<CameraFraming>();
  registry.Add<Stack_Controller>();
  registry.Add<LerpManager>();
  registry.Add<PickupItems>();
  registry.Add<Collectables>();
  registry.Add<SandboxSource>();
  registry.Add<SandboxSink>();
  // production
  registry.AddKeyed<Machine>();  // saves under "MachineData" + its object's name
  registry.Add<PizzaMachine>();
  registry.Add<PackageItem>();
  registry.Add<PackagePickup>();
  registry.Add<ItemTruck>();
  registry.Add<StopBehindTraffic>();
  // selling
  registry.Add<StoreManager>();
  // Keyed because the object's name is part of the save key: a Counter on an object named Front
  // saves under CounterDataFront. Two Counters on objects of the same name would therefore share
  // one key, and renaming an object leaves its earlier data under the old key.
  registry.AddKeyed<Counter>();  // saves under "CounterData" + its object's name
  registry.Add<TableManager>();
  registry.Add<Table>();
  registry.Add<Trash>();
  registry.Add<DriveThruManager>();
  registry.Add<PackageTable>();
  // economy
  registry.Add<_CoinsManager>();
  // A different class from _CoinsManager above, with its own header; both are registered, so one
  // line can't stand in for the other.
  registry.Add<CoinsManager>();
  registry.Add<PlayerCoinEffect>();
  // The key prefix is MoneyData rather than the class name, so on an object named Till the data is
  // under MoneyDataTill.
  registry.AddKeyed<CashGenerator>();  // saves under "MoneyData" + its object's name
  registry.Add<CashParent>();
  registry.Add<GiveDeaultCoins>();
  // staff
  registry.Add<Worker>();
  // services
  registry.Add<VibrationExample>();
  registry.Add<InternetCheck>();
  registry.Add<SoundManager>();
  registry.Add<EventAnalyticsConnection>();
  registry.Add<AnalyticsMediator>();
  registry.Add<MemoryAdvisor>();
  // interface
  registry.Add<UIManager>();
  // Binds a string to a member function. The string is separate from the method's name, so
  // renaming the method in code leaves the string as it was. No registry is passed, so calling
  // this function for a second registry registers the same names again.
  engine::ui::Operations::Register<InternetCheck>("OpenWiFiSettingsScreen", &InternetCheck::OpenWiFiSettingsScreen);
  engine::ui::Operations::Register<MemoryAdvisor>("CriticalPannel", &MemoryAdvisor::CriticalPannel);
  engine::ui::Operations::Register<MemoryAdvisor>("CriticalPanneloff", &MemoryAdvisor::CriticalPanneloff);
  RegisterCustomerComponents(registry);
  RegisterBillingComponents(registry);
  RegisterInterfaceComponents(registry);
  RegisterZoneComponents(registry);
  RegisterTutorialComponents(registry);
  RegisterProgressionComponents(registry);
  // Adds to the staff side beyond Worker, which is registered directly above.
  RegisterStaffingComponents(registry);
  RegisterAdMediationComponents(registry);
}
}  // namespace game
