/*
 * Adds the staffing component types, WorkerManager and HR, to the engine's component registry.
 */
#include "game/Registration.h"
#include "game/staff/WorkerManager.h"
#include "game/staffing/HR.h"

namespace game {

void RegisterStaffingComponents(engine::ComponentRegistry& registry) {
  registry.Add<WorkerManager>();
  registry.Add<HR>();
}

}  // namespace game
