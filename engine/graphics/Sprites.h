#pragma once
// The built-in sprite shapes. The game ships no image files: every sprite is drawn by the
// renderer from its shape, so content names one of these.
#include <span>
#include <string_view>

namespace engine {

// Icons (Banknote, Gem, Coin, Gear, Pin) are single-colour silhouettes with cut-out
// details, drawn in the image's colour like every other shape.
enum class SpriteShape {
  Square = 0,
  Circle = 1,
  Ring = 2,
  SoftDisc = 3,
  Arrow = 4,
  RoundedSquare = 5,
  Banknote = 6,
  Gem = 7,
  Coin = 8,
  Gear = 9,
  Pin = 10
};
inline constexpr int kSpriteShapeCount = 11;

// Names as content writes them, in SpriteShape order.
std::span<const std::string_view> SpriteShapeNames();
// "" is Square; false for a name that is not a shape.
bool FindSpriteShape(std::string_view name, SpriteShape& out);
// "Square, Circle, ..." for error messages.
std::string_view SpriteShapeList();

// Coverage of a shape at a point of its unit square, (0, 0) bottom-left to (1, 1)
// top-right; 0..1 with a one-texel soft edge at `texel` (the size of a texel in the same
// units). The renderer rasterises shapes with it; tests read it directly.
float SpriteCoverage(SpriteShape shape, float u, float v, float texel);

}  // namespace engine
