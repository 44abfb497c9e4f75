#pragma once
// A text label in a screen-space UI. The renderer lays the string out inside the element's
// rect: lines break at '\n' and, with `wrap`, at spaces where a line would leave the rect;
// `alignment` places the block of lines (vertical part) and each line (horizontal part).
// Text beyond the rect's bottom is cut off.
//
// Sizes are canvas units: the pixel size is fontSize * the element's unitScale().y
// (PixelFontSize). With bestFit the renderer uses the largest size between bestFitMinSize
// and bestFitMaxSize (canvas units) at which the whole text fits the rect, else the minimum.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Text final : public Behaviour {
  ENGINE_COMPONENT(Text)

 public:
  // ---- content ------------------------------------------------------------------------
  std::string text;
  float fontSize = 14.0f;  // canvas units (the height of a line)
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  float bestFitMinSize = 10.0f;
  float bestFitMaxSize = 40.0f;
  // Labels do not block touches unless asked: a button's label is found through the button.
  bool raycastTarget = false;

  void Reflect(Reflector& r) override;

  // fontSize in pixels at the current layout (0 under no canvas).
  float PixelFontSize() const;

  void Awake() override;  // checks the sizes, with one line naming the object
};

}  // namespace engine::ui
