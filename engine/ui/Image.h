#pragma once
// A filled rect: a flat colour, or a sprite tinted by the colour, optionally partly drawn
// (progress bars, radial timers).
//
// Fill geometry, for the renderer (screen space, y down; `amount` = fillAmount in 0..1):
// - None: the whole rect.
// - Horizontal: FilledRect() keeps `amount` of the width, from the left edge (origin 0) or
//   the right edge (origin 1). Vertical: `amount` of the height, from the bottom edge
//   (origin 0) or the top edge (origin 1). The sprite is cropped, not squeezed: the kept
//   part shows the same part of the sprite it shows when full.
// - Radial360: a pie about the rect's centre covering amount * 360 degrees, starting at
//   the middle of the origin's edge (0 bottom, 1 right, 2 top, 3 left) and sweeping
//   clockwise as seen on screen when fillClockwise, anticlockwise otherwise.
//   RadialStartDegrees() gives the start direction as a screen angle: 0 points right,
//   90 points down (y down), so clockwise on screen is increasing angle.
// Hits ignore the fill: a raycast target is hit anywhere in its rect.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Image final : public Behaviour {
  ENGINE_COMPONENT(Image)

 public:
  // ---- content ------------------------------------------------------------------------
  Color color{1, 1, 1, 1};
  // A sprite by name, drawn stretched over the rect and multiplied by the colour; empty
  // draws the plain colour. The renderer owns the names it knows.
  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1; SetFillAmount clamps
  int fillOrigin = 0;       // see above; valid range depends on the method
  bool fillClockwise = true;
  bool raycastTarget = true;  // blocks touches (and takes button presses) where it is visible

  void Reflect(Reflector& r) override;

  void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0
  // The part of `full` to draw for None, Horizontal and Vertical (the whole rect for Radial360).
  ScreenRect FilledRect(const ScreenRect& full) const;
  // Radial360 only: the start direction, degrees on screen (0 right, 90 down).
  float RadialStartDegrees() const;

  void Awake() override;  // checks fillAmount and fillOrigin, with one line naming the object
};

}  // namespace engine::ui
