/*
 * Forwards questions about steps to the flow manager, fetched from the world's shop context on
 * every call, and copes with there being none; the stored step comes from global data and needs no
 * world.
 */
#include "game/tutorial/TutorialSteps.h"

#include "game/core/GlobalData.h"
#include "game/core/ShopContext.h"
#include "game/tutorial/GameFlowManager.h"

namespace TutorialSteps {

GameFlowManager* Manager(engine::World& world) { return game::ShopContext::Of(world).Tutorial().Get(); }

int StoredStep() { return GlobalData::currentStepNumber; }

bool Inside(engine::World& world, int step) {
  GameFlowManager* manager = Manager(world);
  return manager && manager->InsideList(step);
}

engine::GameObject* ObjectOf(engine::World& world, int step) {
  GameFlowManager* manager = Manager(world);
  return manager ? manager->StepObject(step) : nullptr;
}

}  // namespace TutorialSteps
