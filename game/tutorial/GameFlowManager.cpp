#include "game/tutorial/GameFlowManager.h"

#include "game/core/GlobalData.h"

void GameFlowManager::Reflect(engine::Reflector& r) {
  r.Field("CurrentFlowStep", CurrentFlowStep);
  r.Field("Arrow", Arrow);
  r.Field("ProgressFiller", ProgressFiller);
  r.Field("TotalProgressSteps", TotalProgressSteps);
  r.Field("CurrentProgressSteps", CurrentProgressSteps);
  r.Field("CacheCameraPosition", CacheCameraPosition);
  r.Field("Steps", Steps);
}

void GameFlowManager::Awake() {
  if (!Instance) Instance = this;
}

void GameFlowManager::Start() {}
void GameFlowManager::OnDestroy() {}
void GameFlowManager::MakeGameFlow() {}
void GameFlowManager::StartProcessAt(int /*CurrentStep*/) {}
void GameFlowManager::StopGameFlow() {}
void GameFlowManager::UpgradeProgressBar(int /*valueUp*/) {}
void GameFlowManager::SetCameraAndJoystcik(bool /*value*/) {}
void GameFlowManager::CheckStatusAtStart() {}
void GameFlowManager::DelayAtStart() {}
void GameFlowManager::DelayEnable() {}

engine::GameObject* GameFlowManager::StepObject(int step) const {
  return InsideList(step) ? Steps[static_cast<size_t>(step)].Object.Get() : nullptr;
}

void GameFlowManager::HideArrow() {}
void GameFlowManager::SetDialogText(const std::string& /*text*/) {}
void GameFlowManager::ShowArrow(bool /*show*/) {}
void GameFlowManager::ShowJoystickPanel(bool /*show*/) {}
void GameFlowManager::EnableCameraFollow(bool /*enable*/) {}
void GameFlowManager::EnablePlayerIAP() {}
void GameFlowManager::ScheduleStep(float /*delaySeconds*/) {}
void GameFlowManager::SwingCamera(const GameFlow& /*step*/) {}
