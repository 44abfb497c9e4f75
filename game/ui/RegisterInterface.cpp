/*
 * Makes the interface's components and button operations known to the engine.
 * RegisterInterfaceComponents is the only way in from outside: it adds the component types to the
 * registry it is given, then calls the two helpers and files the last few operations itself. An
 * operation ties a text name to a member function of one class, and a button reaches the method
 * through that name. The component registry and the operation table are separate, so a new button
 * method needs a line here even when its class is already registered.
 */
#include "engine/ui/Operations.h"
#include "game/Registration.h"
#include "game/ui/HudBadges.h"
#include "game/ui/SceneUtilities.h"
#include "game/ui/SettingManager.h"
#include "game/ui/ShirtChanger.h"
#include "game/ui/ShoesChanger.h"
#include "game/ui/SplashScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/WheelManager.h"

namespace game {
namespace {

// Every operation the game screen's buttons call by name. UIManager itself is registered
// with the game's first components.
void RegisterUIManagerOperations() {
  using engine::ui::Operations;
  // The text is the key and the member pointer is the target, and the two are independent.
  // Renaming a method needs only the pointer changed; changing the text cuts off the buttons that
  // still use the old name.
  Operations::Register<UIManager>("LoadCurrencyTexts", &UIManager::LoadCurrencyTexts);
  // The methods in this table do not share one signature: this one takes a float, ActiveProgress a
  // bool, CharaterUnSelectButton an int, OpenPanel an object and StaffButton nothing. A change of
  // parameter type here also changes what the button has to supply.
  Operations::Register<UIManager>("UpdateProgress", &UIManager::UpdateProgress);
  Operations::Register<UIManager>("ActiveProgress", &UIManager::ActiveProgress);
  Operations::Register<UIManager>("StaffButton", &UIManager::StaffButton);
  Operations::Register<UIManager>("PlayerButton", &UIManager::PlayerButton);
  // The spelling is the same in the key and in the method. Correct it only together with the
  // buttons that call it by this name.
  Operations::Register<UIManager>("CharaterUnSelectButton", &UIManager::CharaterUnSelectButton);
  Operations::Register<UIManager>("ButtonTutorials", &UIManager::ButtonTutorials);
  // Also run by a timer that UIManager sets in its Start, so the music has two ways to begin.
  Operations::Register<UIManager>("DelayMusic", &UIManager::DelayMusic);
  // The three panel operations take the panel as their argument, so one operation serves many
  // panels.
  Operations::Register<UIManager>("OpenPanel", &UIManager::OpenPanel);
  Operations::Register<UIManager>("ClosePanel", &UIManager::ClosePanel);
  Operations::Register<UIManager>("CloseUpgradePanel", &UIManager::CloseUpgradePanel);
  Operations::Register<UIManager>("MakeTutorialFlowAtHR", &UIManager::MakeTutorialFlowAtHR);
  Operations::Register<UIManager>("MakeTutorialFlowUpgrade", &UIManager::MakeTutorialFlowUpgrade);
  Operations::Register<UIManager>("ShowInterAds", &UIManager::ShowInterAds);
  Operations::Register<UIManager>("CollectCash", &UIManager::CollectCash);
  // The two manual cash operations set the balance to a fixed figure, 100000 and 0; they do not
  // add to it or take from it.
  Operations::Register<UIManager>("AddCashManually", &UIManager::AddCashManually);
  Operations::Register<UIManager>("RemoveCashManually", &UIManager::RemoveCashManually);
  Operations::Register<UIManager>("OnUpgradePlayerCapacity", &UIManager::OnUpgradePlayerCapacity);
  Operations::Register<UIManager>("OnUpgradePlayerCapacityRewarded", &UIManager::OnUpgradePlayerCapacityRewarded);
  Operations::Register<UIManager>("OnUpgradePlayerMovement", &UIManager::OnUpgradePlayerMovement);
  Operations::Register<UIManager>("OnUpgradePlayerMovementRewarded", &UIManager::OnUpgradePlayerMovementRewarded);
  Operations::Register<UIManager>("OnHireEmployee", &UIManager::OnHireEmployee);
  Operations::Register<UIManager>("OnHireEmployeeRewarded", &UIManager::OnHireEmployeeRewarded);
  Operations::Register<UIManager>("OnUpdateEmployeeSpeed", &UIManager::OnUpdateEmployeeSpeed);
  Operations::Register<UIManager>("OnUpdateEmployeeSpeedRewarded", &UIManager::OnUpdateEmployeeSpeedRewarded);
  Operations::Register<UIManager>("OnUpdateEmployeeCapacity", &UIManager::OnUpdateEmployeeCapacity);
  Operations::Register<UIManager>("OnUpdateEmployeeCapacityRewarded", &UIManager::OnUpdateEmployeeCapacityRewarded);
  // This and OnUpgradeWorkerSpeed raise the same events as OnUpdateEmployeeCapacity and
  // OnUpdateEmployeeSpeed, so two names lead to one action and a change to either event reaches
  // both sets of buttons.
  Operations::Register<UIManager>("OnUpgradeWorkerCapacity", &UIManager::OnUpgradeWorkerCapacity);
  Operations::Register<UIManager>("OnUpgradeWorkerSpeed", &UIManager::OnUpgradeWorkerSpeed);
  Operations::Register<UIManager>("CheckFreeIAPRewards", &UIManager::CheckFreeIAPRewards);
  // The int picks the offer: 0 for skates, 1 for the rider. OnClickRewardButton below uses the
  // same numbers and adds 2 for money.
  Operations::Register<UIManager>("OnClickIAPRewardButton", &UIManager::OnClickIAPRewardButton);
  Operations::Register<UIManager>("OnClickRewardButton", &UIManager::OnClickRewardButton);
  // Acts on 1 to 4 only; a button passing another number changes nothing.
  Operations::Register<UIManager>("ActiveRandomRewardedButtonOnScreen", &UIManager::ActiveRandomRewardedButtonOnScreen);
}

// The wheel panel's buttons.
void RegisterWheelOperations() {
  using engine::ui::Operations;
  Operations::Register<WheelManager>("Spin", &WheelManager::Spin);
  Operations::Register<WheelManager>("RewardedSpin", &WheelManager::RewardedSpin);
  Operations::Register<WheelManager>("GiveSpinByRewardedAd", &WheelManager::GiveSpinByRewardedAd);
  Operations::Register<WheelManager>("HandleWinnings", &WheelManager::HandleWinnings);
  Operations::Register<WheelManager>("OkWin", &WheelManager::OkWin);
  Operations::Register<WheelManager>("YouGotPanelCross", &WheelManager::YouGotPanelCross);
  Operations::Register<WheelManager>("ok", &WheelManager::ok);
  Operations::Register<WheelManager>("UpdateText", &WheelManager::UpdateText);
  Operations::Register<WheelManager>("UpdateLeftTimerText", &WheelManager::UpdateLeftTimerText);
  Operations::Register<WheelManager>("StartUpdateLeftTimerText", &WheelManager::StartUpdateLeftTimerText);
}

}  // namespace

// Adds types first and operations after them. UIManager's type is not in this list although its
// operations are filed from here, so both registrations have to run before a scene with its
// buttons can work.
void RegisterInterfaceComponents(engine::ComponentRegistry& registry) {
  registry.Add<SettingManager>();
  registry.Add<CurrencyBar>();
  registry.Add<InstructionBanner>();
  registry.Add<CashPop>();
  registry.Add<SplashScreen>();
  registry.Add<WheelManager>();
  registry.Add<LookAtCamera>();
  registry.Add<ActiveFalse>();
  registry.Add<CheckObjectActivation>();
  registry.Add<ChangeCameraDetection>();
  registry.Add<ShakePlanet>();
  registry.Add<CarToyMovement>();
  registry.Add<ShirtChanger>();
  registry.Add<ShoesChanger>();
  RegisterUIManagerOperations();
  RegisterWheelOperations();
  // The three toggles take the state to set and do not flip the present one, so the "On" and "Off"
  // buttons of a pair each have to pass their own value.
  engine::ui::Operations::Register<SettingManager>("ToggleSound", &SettingManager::ToggleSound);
  engine::ui::Operations::Register<SettingManager>("ToggleMusic", &SettingManager::ToggleMusic);
  engine::ui::Operations::Register<SettingManager>("ToggleVibration", &SettingManager::ToggleVibration);
  engine::ui::Operations::Register<SettingManager>("PlayClickSound", &SettingManager::PlayClickSound);
  engine::ui::Operations::Register<SettingManager>("OnClickSettingBack", &SettingManager::OnClickSettingBack);
  // Only the two show methods are offered to buttons; GoToMainMenu is left out because the splash
  // timer calls it directly.
  engine::ui::Operations::Register<SplashScreen>("ShowAnalyticsConnection", &SplashScreen::ShowAnalyticsConnection);
  engine::ui::Operations::Register<SplashScreen>("ShowMediationManager", &SplashScreen::ShowMediationManager);
}

}  // namespace game
