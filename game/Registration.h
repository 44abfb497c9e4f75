#pragma once
// Each subsystem of the game registers its components (and the operations content calls by
// name) in a function of its own, so subsystems can be added without
// touching one shared list. RegisterGameComponents calls them in this order.
#include "engine/content/ComponentRegistry.h"

namespace game {
void RegisterCustomerComponents(engine::ComponentRegistry& registry);     // game/selling customers
void RegisterBillingComponents(engine::ComponentRegistry& registry);      // game/selling sale points
void RegisterInterfaceComponents(engine::ComponentRegistry& registry);    // game/ui
void RegisterZoneComponents(engine::ComponentRegistry& registry);         // game/zones
void RegisterTutorialComponents(engine::ComponentRegistry& registry);     // game/tutorial
void RegisterProgressionComponents(engine::ComponentRegistry& registry);  // game/progression
void RegisterStaffingComponents(engine::ComponentRegistry& registry);     // game/staffing
void RegisterAdMediationComponents(engine::ComponentRegistry& registry);  // game/services ads
}  // namespace game
