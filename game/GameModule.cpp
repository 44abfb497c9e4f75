#include "game/GameModule.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Operations.h"
#include "game/core/CompulsoryActivation.h"
#include "game/core/DataHandler.h"
#include "game/core/InstanceManager.h"
#include "game/services/InternetCheck.h"
#include "game/services/VibrationExample.h"

namespace game {
// The shop's components register here as they are built.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // core
  registry.Add<DataHandler>();
  registry.Add<InstanceManager>();
  registry.Add<CompulsoryActivation>();
  // services
  registry.Add<VibrationExample>();
  registry.Add<InternetCheck>();
  engine::ui::Operations::Register<InternetCheck>("OpenWiFiSettingsScreen", &InternetCheck::OpenWiFiSettingsScreen);
}
}  // namespace game
