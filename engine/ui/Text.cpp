/*
 * Loads a label's fields, corrects unusable sizes when the object wakes, and converts the font
 * size from canvas units to pixels by walking up to whichever ancestor knows the scale.
 */
#include "engine/ui/Text.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Text::Reflect(Reflector& r) {
  r.Field("text", text);
  r.Field("fontSize", fontSize);
  r.Field("color", color);
  r.Field("alignment", alignment);
  r.Field("wrap", wrap);
  r.Field("bestFit", bestFit);
  r.Field("bestFitMinSize", bestFitMinSize);
  r.Field("bestFitMaxSize", bestFitMaxSize);
  r.Field("raycastTarget", raycastTarget);
}

void Text::Awake() {
  const std::string where = "Text on '" + gameObject()->Path() + "': ";
  // Written as a negated test so that NaN, which fails every comparison, is replaced too.
  if (!(fontSize > 0.0f)) {
    Log::Error(where + "fontSize " + std::to_string(fontSize) + " must be above 0; using 14");
    fontSize = 14.0f;
  }
  if (bestFit && !(bestFitMinSize > 0.0f && bestFitMinSize <= bestFitMaxSize)) {
    Log::Error(where + "bestFitMinSize " + std::to_string(bestFitMinSize) + " and bestFitMaxSize " +
               std::to_string(bestFitMaxSize) + " must satisfy 0 < min <= max; best fit is off");
    bestFit = false;
  }
}

float Text::PixelFontSize() const {
  // The nearest RectTransform gives the scale; objects without one pass their parent's on,
  // up to the root canvas, whose units are its scale factor.
  for (const Transform* t = transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    // A fontSize of 20 under a unitScale().y of 1.5 gives 30 pixels. A RectTransform under no
    // canvas has a unitScale of 0, so the result is 0 there as well.
    if (const auto* rt = go->GetComponent<RectTransform>()) return fontSize * rt->unitScale().y;
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
      canvas->EnsureLayout();
      return fontSize * canvas->currentScaleFactor();
    }
  }
  return 0.0f;
}

}  // namespace engine::ui
