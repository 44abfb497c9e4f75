#include "game/Registration.h"
#include "game/zones/Area.h"
#include "game/zones/CircularBarFiller.h"
#include "game/zones/HireCashier.h"
#include "game/zones/MachineUpgrade.h"
#include "game/zones/UpgradeNode.h"

namespace game {
void RegisterZoneComponents(engine::ComponentRegistry& registry) {
  registry.Add<Area>();
  registry.Add<HireCashier>();
  registry.Add<UpgradeNode>();
  registry.Add<MachineUpgrade>();
  registry.Add<CircularBarFiller>();
}
}  // namespace game
