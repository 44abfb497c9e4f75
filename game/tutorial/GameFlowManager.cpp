#include "game/tutorial/GameFlowManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/core/ShopContext.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerIAP.h"
#include "game/tutorial/ArrowController.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* kDelayAtStart = "DelayAtStart";
constexpr const char* kDelayEnable = "DelayEnable";

// The world's interface manager (the shop context's); nullptr outside a world or without one.
UIManager* Interface(engine::World* world) { return world ? game::ShopContext::Of(*world).Interface().Get() : nullptr; }

// The camera rig is the parent of the main camera; it carries the camera follow.
engine::Transform* CameraRig(const engine::World* world) {
  if (!world) return nullptr;
  engine::Camera* camera = engine::Camera::Main(*world);
  return camera ? camera->transform()->parent() : nullptr;
}

}  // namespace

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
  game::ShopContext::Of(*world()).EnterTutorial(this);
}

void GameFlowManager::Start() {
  CheckContent();
  CurrentFlowStep = RestoreStep();
  CheckStatusAtStart();
  // The stored value is the bar's fill, a share of TotalProgressSteps: the counter goes on
  // from the same place rather than from that fraction as a count (the first purchase after
  // a launch would send the bar back to near empty).
  CurrentProgressSteps = GlobalData::ProgressFiller * (TotalProgressSteps > 0.0f ? TotalProgressSteps : 1.0f);
  if (CurrentFlowStep > kOffersAfterStep) Invoke(kDelayEnable, kStartDelaySeconds, [this] { DelayEnable(); });
}

void GameFlowManager::OnDestroy() {
  if (engine::World* w = world()) {
    w->tweens().Kill(swingX_);
    w->tweens().Kill(swingZ_);
  }
}

void GameFlowManager::CheckContent() const {
  const std::string where = "GameFlowManager on " + gameObject()->Path() + ": ";
  if (!(TotalProgressSteps > 0.0f))
    engine::Log::Error(where + "TotalProgressSteps must be above 0 (the progress bar shows its share of it)");
  for (int i = 0; i < StepCount(); ++i) {
    const GameFlow& step = Steps[static_cast<size_t>(i)];
    const std::string at = where + "Steps[" + std::to_string(i) + "]: ";
    if (step.isCameraFocus && !step.ObjectForFocus)
      engine::Log::Error(at + "isCameraFocus is set but ObjectForFocus is empty; the camera stays");
    if (step.isArrow && !step.Object)
      engine::Log::Error(at + "isArrow is set but Object is empty; the arrow shows nothing");
    if (step.TimeDelayToStart < 0.0f) engine::Log::Error(at + "TimeDelayToStart is negative; it is presented at once");
  }
}

int GameFlowManager::RestoreStep() {
  const std::string& key = GlobalData::_currentStepNumber;
  // The flow stores 0 up to the list's length (every step done) and nothing else. Without a
  // list there is no upper bound to check against, and the stored step is kept as it is.
  const int most = StepCount() > 0 ? StepCount() : std::numeric_limits<int>::max();
  int step = GlobalData::GetIntClamped(key, 0, most);
  // A zone is bought only after its step has shown it, so a step behind a bought zone's
  // (reset, negative or not a number) is not what the game wrote: it is raised to that step,
  // and what was bought is shown again.
  for (int i = StepCount() - 1; i > step; --i) {
    engine::GameObject* object = StepObject(i);
    if (!object || !GlobalData::GetAreaPref(object->name())) continue;
    GlobalData::WarnStoredValue(
        key, std::to_string(GlobalData::GetInt(key)),
        "behind step " + std::to_string(i) + ", whose " + object->name() + " is bought; read as " + std::to_string(i));
    step = i;
    break;
  }
  // Written back once corrected, so every reader of the stored step sees this one.
  if (StepCount() > 0 && step != GlobalData::currentStepNumber.get()) GlobalData::currentStepNumber = step;
  return step;
}

void GameFlowManager::CheckStatusAtStart() {
  const int reached = std::min(CurrentFlowStep, StepCount() - 1);
  for (int i = 0; i <= reached; ++i)
    if (engine::GameObject* object = StepObject(i)) object->SetActive(true);
  Invoke(kDelayAtStart, kStartDelaySeconds, [this] { DelayAtStart(); });
}

void GameFlowManager::DelayAtStart() { StartProcessAt(CurrentFlowStep); }

void GameFlowManager::DelayEnable() { EnablePlayerIAP(); }

void GameFlowManager::MakeGameFlow() {
  if (CurrentFlowStep < StepCount()) ++CurrentFlowStep;
  GlobalData::currentStepNumber = CurrentFlowStep;
  SetDialogText({});
  ShowArrow(false);
  if (InsideList(CurrentFlowStep)) ScheduleStep(Steps[static_cast<size_t>(CurrentFlowStep)].TimeDelayToStart);
  if (CurrentFlowStep > kOffersAfterStep) EnablePlayerIAP();
}

void GameFlowManager::StartProcessAt(int CurrentStep) {
  if (!InsideList(CurrentStep)) {
    SetDialogText({});
    return;
  }
  const GameFlow& step = Steps[static_cast<size_t>(CurrentStep)];
  SetDialogText(step.isMessageShow ? step.Description : std::string());
  if (engine::World* w = world())
    if (engine::Camera* camera = engine::Camera::Main(*w)) CacheCameraPosition = camera->transform()->position();
  if (engine::GameObject* object = step.Object.Get()) object->SetActive(true);

  if (step.isArrow) {
    if (engine::GameObject* arrow = Arrow.Get()) {
      if (ArrowController* controller = arrow->GetComponent<ArrowController>())
        controller->target3D = step.Object ? step.Object->transform() : nullptr;
      arrow->SetActive(true);
    }
  } else {
    ShowArrow(false);
  }

  if (step.isCameraFocus) {
    SetCameraAndJoystcik(false);
    SwingCamera(step);
  } else {
    SetCameraAndJoystcik(true);
    EnableCameraFollow(true);
  }

  if (step.isSkip) {
    ShowJoystickPanel(true);
    ++CurrentFlowStep;
    GlobalData::currentStepNumber = CurrentFlowStep;
    SetDialogText({});
    ShowArrow(false);
    if (InsideList(CurrentFlowStep)) ScheduleStep(Steps[static_cast<size_t>(CurrentFlowStep)].TimeDelayToStart);
  }
}

void GameFlowManager::StopGameFlow() {
  GlobalData::currentStepNumber = CurrentFlowStep;
  SetDialogText({});
  ShowArrow(false);
}

void GameFlowManager::UpgradeProgressBar(int valueUp) {
  CurrentProgressSteps += static_cast<float>(valueUp);
  if (!(TotalProgressSteps > 0.0f)) return;  // reported at start; no fraction to show
  if (UIManager* ui = Interface(world())) ui->UpdateProgress(CurrentProgressSteps / TotalProgressSteps);
}

void GameFlowManager::SetCameraAndJoystcik(bool value) {
  EnableCameraFollow(value);
  // Zeroed before the panel goes: a hidden stick is no longer the scene's current one.
  if (engine::World* w = world())
    if (engine::Joystick* stick = engine::Joystick::Current(*w)) stick->ResetInput();
  ShowJoystickPanel(value);
}

engine::GameObject* GameFlowManager::StepObject(int step) const {
  return InsideList(step) ? Steps[static_cast<size_t>(step)].Object.Get() : nullptr;
}

void GameFlowManager::HideArrow() { ShowArrow(false); }

void GameFlowManager::SetDialogText(const std::string& text) {
  if (UIManager* ui = Interface(world()))
    if (engine::ui::Text* label = ui->DialogText.Get()) label->text = text;
}

void GameFlowManager::ShowArrow(bool show) {
  if (engine::GameObject* arrow = Arrow.Get()) arrow->SetActive(show);
}

void GameFlowManager::ShowJoystickPanel(bool show) {
  if (UIManager* ui = Interface(world()))
    if (engine::GameObject* panel = ui->JoystickPanel.Get()) panel->SetActive(show);
}

void GameFlowManager::EnableCameraFollow(bool enable) {
  if (engine::Transform* rig = CameraRig(world()))
    if (CameraFollow* follow = rig->gameObject()->GetComponent<CameraFollow>()) follow->SetEnabled(enable);
}

void GameFlowManager::EnablePlayerIAP() {
  // A scene without the boosts (or without the registry) is left alone.
  InstanceManager* registry = InstanceManager::instance.get();
  if (PlayerIAP* offers = registry ? registry->playerIAP.Get() : nullptr) offers->SetEnabled(true);
}

void GameFlowManager::ScheduleStep(float delaySeconds) {
  engine::World* w = world();
  if (!w) return;
  // Real time: a slowed or paused game still presents the step. The step presented is the
  // one current when the call fires, so two advances in one delay present the later step twice.
  engine::Ref<GameFlowManager> self(this);
  w->tweens().DelayedCall(
      delaySeconds,
      [self] {
        if (GameFlowManager* manager = self.Get()) manager->StartProcessAt(manager->CurrentFlowStep);
      },
      true);
}

void GameFlowManager::SwingCamera(const GameFlow& step) {
  engine::World* w = world();
  engine::Transform* rig = CameraRig(w);
  engine::GameObject* focus = step.ObjectForFocus.Get();
  if (!w || !rig || !focus) {
    // Nothing to swing to: hand the controls straight back rather than leave them off.
    EnableCameraFollow(true);
    ShowJoystickPanel(true);
    return;
  }
  engine::TweenManager& tweens = w->tweens();
  tweens.Kill(swingX_);
  tweens.Kill(swingZ_);
  const glm::vec3 from = rig->position();
  const glm::vec3 to = focus->transform()->position();
  engine::Ref<engine::Transform> rigRef(rig);
  swingX_ = tweens.Float(rigRef, from.x, to.x - step.OffsetAtX, kCameraSwingSeconds, [rig](float x) {
    glm::vec3 p = rig->position();
    p.x = x;
    rig->SetPosition(p);
  });
  engine::Ref<GameFlowManager> self(this);
  swingZ_ = tweens
                .Float(rigRef, from.z, to.z - step.OffsetAtZ, kCameraSwingSeconds,
                       [rig](float z) {
                         glm::vec3 p = rig->position();
                         p.z = z;
                         rig->SetPosition(p);
                       })
                .OnComplete([self] {
                  if (GameFlowManager* manager = self.Get()) {
                    manager->EnableCameraFollow(true);
                    manager->ShowJoystickPanel(true);
                  }
                });
}
