#include "game/tutorial/TutorialSteps.h"

#include "game/core/GlobalData.h"
#include "game/core/InstanceManager.h"
#include "game/tutorial/GameFlowManager.h"

namespace TutorialSteps {

GameFlowManager* Manager() {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (GameFlowManager* manager = registry->gameflowmanager.Get()) return manager;
  return GameFlowManager::Instance.get();
}

int StoredStep() { return GlobalData::currentStepNumber; }

bool Inside(int step) {
  GameFlowManager* manager = Manager();
  return manager && manager->InsideList(step);
}

engine::GameObject* ObjectOf(int step) {
  GameFlowManager* manager = Manager();
  return manager ? manager->StepObject(step) : nullptr;
}

}  // namespace TutorialSteps
