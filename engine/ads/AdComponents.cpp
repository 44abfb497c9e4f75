/*
 * Registers AdPanel as a component and binds the operation names "Close" and "Click" to its member
 * functions.
 */
#include "engine/ads/AdPanel.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Operations.h"

namespace engine {

void RegisterAdComponents(ComponentRegistry& registry) {
  registry.Add<AdPanel>();
  ui::Operations::Register<AdPanel>("Close", &AdPanel::Close);
  ui::Operations::Register<AdPanel>("Click", &AdPanel::Click);
}

}  // namespace engine
