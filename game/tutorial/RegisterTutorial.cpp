#include "game/Registration.h"
#include "game/tutorial/ButtonTutorials.h"
#include "game/tutorial/GameFlowManager.h"

namespace game {
void RegisterTutorialComponents(engine::ComponentRegistry& registry) {
  registry.Add<GameFlowManager>();
  registry.Add<ButtonTutorials>();
}
}  // namespace game
