#pragma once
// Shared vocabulary of the screen-space UI (Canvas.h has the overview).
//
// Two coordinate spaces meet here:
// - layout space, what content writes: canvas units, y UP, as common engines lay out UI.
//   Anchors and pivots are fractions of the parent rect with (0, 0) its bottom-left corner
//   and (1, 1) its top-right; anchoredPosition and sizeDelta are canvas units, +y moving up.
// - screen space, what the layout resolves to and what the renderer and touches use:
//   pixels, origin at the top-left corner of the window, y DOWN (Input's convention).
#include <glm/glm.hpp>

#include "engine/scene/Reflect.h"

namespace engine::ui {

// A resolved rect on screen: pixels, (x, y) its top-left corner, y down.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool empty() const { return !(width > 0.0f && height > 0.0f); }
  // Half-open: a point on the right or bottom edge belongs to the neighbour beyond it.
  bool Contains(glm::vec2 p) const { return !empty() && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// How a canvas turns canvas units into pixels.
enum class CanvasScaleMode {
  ConstantPixelSize = 0,    // one unit is `scaleFactor` pixels whatever the screen
  ScaleWithScreenSize = 1,  // the reference resolution is stretched to the screen (see Canvas)
};

// Where text sits inside its rect: vertical part first, as common engines name them.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
// 0 left, 1 centre, 2 right.
inline int HorizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }
// 0 top, 1 middle, 2 bottom.
inline int VerticalPart(TextAnchor a) { return static_cast<int>(a) / 3; }

// How much of an image is drawn (Image.h has the geometry of each).
enum class FillMethod {
  None = 0,        // the whole image; fillAmount is ignored
  Horizontal = 1,  // origin 0: grows from the left edge, 1: from the right edge
  Vertical = 2,    // origin 0: grows from the bottom edge, 1: from the top edge
  Radial360 = 3,   // a pie round the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

}  // namespace engine::ui

namespace engine {

template <>
struct EnumNames<ui::CanvasScaleMode> {
  static constexpr EnumEntry kEntries[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
};

template <>
struct EnumNames<ui::TextAnchor> {
  static constexpr EnumEntry kEntries[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                           {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                           {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
};

template <>
struct EnumNames<ui::FillMethod> {
  static constexpr EnumEntry kEntries[] = {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}};
};

}  // namespace engine
