#include "game/Registration.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/ButtonTutorials.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/tutorial/GroundArrow.h"
#include "game/tutorial/LineController.h"
#include "game/tutorial/ManageGroundArrow.h"
#include "game/tutorial/PointerArrow.h"

namespace game {
void RegisterTutorialComponents(engine::ComponentRegistry& registry) {
  registry.Add<GameFlowManager>();
  registry.Add<ButtonTutorials>();
  registry.Add<LineController>();
  registry.Add<ArrowController>();
  registry.Add<GroundArrow>();
  registry.Add<ManageGroundArrow>();
  registry.Add<PointerArrow>();
  GameFlowManager::InstallLinks();
}
}  // namespace game
