#pragma once
// How the pointers reach the tutorial's step list: through the instance registry's
// gameflowmanager, or the flow's own instance when the scene has no registry.
#include "engine/scene/GameObject.h"

class GameFlowManager;

namespace TutorialSteps {
// The scene's flow manager; nullptr when there is none.
GameFlowManager* Manager();
// The stored step number ("currentStepNumber").
int StoredStep();
// True when `step` indexes the step list (false without a flow manager).
bool Inside(int step);
// Steps[step].Object; nullptr outside the list or for a step without one.
engine::GameObject* ObjectOf(int step);
}  // namespace TutorialSteps
