/*
 * Adds the six UI component types to the caller's registry, the list to extend when another UI
 * component has to be created from content.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Add<ui::Canvas>();
  registry.Add<ui::RectTransform>();
  registry.Add<ui::Image>();
  registry.Add<ui::Text>();
  registry.Add<ui::Button>();
  registry.Add<ui::WorldText>();
}

}  // namespace engine
