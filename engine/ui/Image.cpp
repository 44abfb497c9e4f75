/*
 * Checks an image's fill settings when it wakes and computes the geometry of a partial fill. The
 * fields stay writable after Awake has corrected them, so FilledRect clamps the amount again and
 * RadialStartDegrees treats an unlisted origin as the bottom edge.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

void Image::Reflect(Reflector& r) {
  r.Field("color", color);
  r.Field("sprite", sprite);
  r.Field("fillMethod", fillMethod);
  r.Field("fillAmount", fillAmount);
  r.Field("fillOrigin", fillOrigin);
  r.Field("fillClockwise", fillClockwise);
  r.Field("raycastTarget", raycastTarget);
}

void Image::Awake() {
  const std::string where = "Image on '" + gameObject()->Path() + "': ";
  // The negated range test also catches NaN, which fails both comparisons; SetFillAmount then
  // makes it 0.
  if (!(fillAmount >= 0.0f && fillAmount <= 1.0f)) {
    float before = fillAmount;
    SetFillAmount(fillAmount);
    Log::Error(where + "fillAmount " + std::to_string(before) + " is outside 0..1; using " +
               std::to_string(fillAmount));
  }
  int origins = fillMethod == FillMethod::Radial360 ? 4 : 2;
  // With no fill method the origin has no effect, so a stray value is not reported.
  if (fillMethod != FillMethod::None && (fillOrigin < 0 || fillOrigin >= origins)) {
    Log::Error(where + "fillOrigin " + std::to_string(fillOrigin) + " must be 0 to " + std::to_string(origins - 1) +
               " for this fill method; using 0");
    fillOrigin = 0;
  }
}

void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

ScreenRect Image::FilledRect(const ScreenRect& full) const {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  ScreenRect r = full;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      r.width = full.width * amount;
      // The right edge stays fixed: for x 100, width 200 and amount 0.25, the width becomes 50 and
      // x becomes 300 - 50 = 250.
      if (fillOrigin == 1) r.x = full.xMax() - r.width;
      break;
    case FillMethod::Vertical:
      r.height = full.height * amount;
      if (fillOrigin != 1) r.y = full.yMax() - r.height;  // from the bottom edge (screen y grows down)
      break;
    case FillMethod::None:
    case FillMethod::Radial360:
      break;
  }
  return r;
}

float Image::RadialStartDegrees() const {
  switch (fillOrigin) {
    case 1:
      return 0.0f;  // right
    case 2:
      return 270.0f;  // top
    case 3:
      return 180.0f;  // left
    default:
      return 90.0f;  // bottom
  }
}

}  // namespace engine::ui
