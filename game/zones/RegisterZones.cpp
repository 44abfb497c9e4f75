#include "game/Registration.h"
#include "game/zones/Area.h"
#include "game/zones/CircularBarFiller.h"
#include "game/zones/HireCashier.h"
#include "game/zones/MachineUpgrade.h"
#include "game/zones/UpgradeNode.h"

namespace game {
void RegisterZoneComponents(engine::ComponentRegistry& registry) {
  registry.AddKeyed<Area>();         // "Area", "AreaPrice", "AreaFirstVist" + its object's name
  registry.AddKeyed<HireCashier>();  // the same keys
  registry.AddKeyed<UpgradeNode>();  // "UpgradeNodes" + its object's name, its prices + name + level
  registry.Add<MachineUpgrade>();    // keyed by its machine's name, which the machine keys already
  registry.Add<CircularBarFiller>();
}
}  // namespace game
