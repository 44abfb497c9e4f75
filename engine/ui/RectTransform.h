#pragma once
// Where a UI element sits inside its parent's rect, in layout space (UiTypes.h: canvas
// units, y up, anchors (0, 0) = the parent's bottom-left corner).
//
// Resolution, from the parent's resolved rect P (the nearest ancestor with a RectTransform,
// or the whole screen for a child of the root canvas; objects without one in between pass
// their parent's rect through unchanged):
//   anchor box   = P.min + anchorMin * P.size  ..  P.min + anchorMax * P.size
//   size         = anchor box size + sizeDelta * u
//   pivot point  = anchor box min + anchor box size * pivot + (anchoredPosition + offset) * u
//   rect         = size * s, placed so that `pivot` of it lies on the pivot point
// where u is the pixels per canvas unit of the parent (the canvas scale factor times the
// parents' scales), offset is the object's Transform localPosition (x, y) and s its
// localScale (x, y). So tweens of a UI object's Transform move and scale it (punches,
// shakes, jumps and pops work as on any object), and an element's scale also scales its
// children. Transform rotation is not applied to UI rects; z is ignored.
//
// Rects are resolved by the canvas in one pass over its tree (inactive objects included, so
// a hidden panel still has a rect) and cached: the first query of a frame, or of a new
// screen size, runs the pass; later queries of the same frame read the cache. Changes made
// to fields or transforms since show after Canvas::UpdateLayout() (ui::UpdateLayout(world)),
// which the renderer and the touch routing call before they use the rects.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  // ---- content (layout space) --------------------------------------------------------
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  void Reflect(Reflector& r) override;

  RectTransform() = default;
  RectTransform(const RectTransform& other);

  // ---- resolved (screen space) ---------------------------------------------------------
  // Pixels, top-left origin, y down; empty when the object is under no canvas.
  ScreenRect screenRect() const;
  glm::vec2 pivotScreenPosition() const;  // where the pivot lies, pixels, y down
  // Pixels per canvas unit inside this element (its own scale included): a font size of
  // 20 units in it is 20 * unitScale().y pixels tall.
  glm::vec2 unitScale() const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const { return screenRect().Contains(screenPoint); }
  // A movement on screen (pixels, y down) as a change of this object's Transform offset
  // (its parent's canvas units, y up): moving the offset by the result moves the element by
  // `screenDelta` pixels.
  glm::vec2 ScreenDeltaToLocal(glm::vec2 screenDelta) const;
  // The root canvas this element was last laid out by (nullptr when none).
  Canvas* canvas() const;

  // The results of the last pass as they stand, with no check and no pass: for walks that
  // have just laid the canvas out. `layoutStamp` equals Canvas::layoutStamp() of the canvas
  // whose latest pass resolved this element.
  const ScreenRect& screenRectCached() const { return rect_; }
  glm::vec2 unitScaleCached() const { return unitScale_; }
  uint64_t layoutStamp() const { return stamp_; }

 private:
  friend class Canvas;
  // Written by the canvas's layout pass. `stamp_` names the pass, so a rect left over from
  // an older pass (or another canvas) is recognised as stale.
  mutable ScreenRect rect_;
  mutable glm::vec2 unitScale_{1.0f};
  mutable glm::vec2 parentUnitScale_{1.0f};
  mutable uint64_t stamp_ = 0;
  mutable Ref<Canvas> canvas_;
};

}  // namespace engine::ui
