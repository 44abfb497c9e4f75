#pragma once
// The tutorial: a numbered list of steps laid out in the scene in the order in which the
// player's first-time actions happen. Gameplay components call MakeGameFlow() when the
// player does something for the first time; each call moves one step forward, stores the
// number under "currentStepNumber" and, after the new step's delay (real time), presents it:
// its object is revealed, its text goes into the dialog label, the screen arrow points at it
// and the camera rig may swing over to a focus object for 3 s.
//
// The flow never checks what the player did; the callers' guards decide. The step number
// only grows and stops at the length of the list.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/tween/TweenManager.h"
#include "game/tutorial/GameFlow.h"

class GameFlowManager final : public engine::Behaviour {
  ENGINE_COMPONENT(GameFlowManager)

 public:
  static constexpr float kStartDelaySeconds = 5.0f;   // start-up presentation and offer enable
  static constexpr float kCameraSwingSeconds = 3.0f;  // camera rig's move to a focus object
  static constexpr int kOffersAfterStep = 10;         // rewarded offers run above this step

  // The first manager created; a later one does not replace it.
  static inline engine::InstanceSlot<GameFlowManager> Instance;

  // ---- content and state ----------------------------------------------------------------
  int CurrentFlowStep = 0;                // in-memory step number: the index into Steps
  engine::Ref<engine::GameObject> Arrow;  // the screen arrow's object (ArrowController)
  float ProgressFiller = 0.0f;            // configured, not used
  float TotalProgressSteps = 100.0f;      // denominator of the progress bar
  float CurrentProgressSteps = 0.0f;      // progress counter; starts from the stored fill x TotalProgressSteps
  glm::vec3 CacheCameraPosition{0.0f};    // main camera's world position at the last presentation
  std::vector<GameFlow> Steps;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- operations -----------------------------------------------------------------------
  // One step forward (stops at Steps.size()); stores it, clears the dialog and the arrow,
  // and presents the new step after its TimeDelayToStart (real time).
  void MakeGameFlow();
  // Presents step CurrentStep: text, object, arrow, camera swing; a skip step moves on.
  void StartProcessAt(int CurrentStep);
  // Stores the step without advancing; clears the dialog and the arrow.
  void StopGameFlow();
  // Adds valueUp to the progress counter and shows the bar at the new fraction.
  void UpgradeProgressBar(int valueUp);
  // false: camera follow off, joystick panel hidden and its input zeroed; true: back on.
  void SetCameraAndJoystcik(bool value);
  // The stored step, checked against what the flow can have written: from 0 to the list's
  // length, and never behind a step whose zone is bought. A value outside that gets one
  // warning naming the key and is clamped or raised (and stored so).
  int RestoreStep();
  // Reveals the objects of every step reached so far (CurrentFlowStep) and schedules
  // DelayAtStart.
  void CheckStatusAtStart();
  void DelayAtStart();
  void DelayEnable();

  // ---- helpers for the pointers and the stations -----------------------------------------
  int StepCount() const { return static_cast<int>(Steps.size()); }
  bool InsideList(int step) const { return step >= 0 && step < StepCount(); }
  // The object of the step, nullptr outside the list or when it has none.
  engine::GameObject* StepObject(int step) const;
  // Hides the screen arrow object (the cash pile's first entry does this).
  void HideArrow();

 private:
  // One error line per fault of the scene's settings, naming this object and the step.
  void CheckContent() const;
  void SetDialogText(const std::string& text);
  void ShowArrow(bool show);
  void ShowJoystickPanel(bool show);
  void EnableCameraFollow(bool enable);
  void EnablePlayerIAP();
  void ScheduleStep(float delaySeconds);
  void SwingCamera(const GameFlow& step);

  engine::TweenHandle swingX_;
  engine::TweenHandle swingZ_;
};
