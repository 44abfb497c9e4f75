#include "engine/content/ComponentRegistry.h"
#include "game/Registration.h"
#include "game/progression/PlayerUpgradeCabin.h"
#include "game/progression/PlayerUpgradeManager.h"

namespace game {

void RegisterProgressionComponents(engine::ComponentRegistry& registry) {
  registry.Add<PlayerUpgradeManager>();
  registry.Add<PlayerUpgradeCabin>();
}

}  // namespace game
