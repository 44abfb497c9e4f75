#pragma once
// How the pointers reach the tutorial's step list: through the world's flow manager (the
// shop context's).
#include "engine/scene/GameObject.h"

namespace engine {
class World;
}
class GameFlowManager;

namespace TutorialSteps {
// The scene's flow manager; nullptr when there is none.
GameFlowManager* Manager(engine::World& world);
// The stored step number ("currentStepNumber").
int StoredStep();
// True when `step` indexes the step list (false without a flow manager).
bool Inside(engine::World& world, int step);
// Steps[step].Object; nullptr outside the list or for a step without one.
engine::GameObject* ObjectOf(engine::World& world, int step);
}  // namespace TutorialSteps
