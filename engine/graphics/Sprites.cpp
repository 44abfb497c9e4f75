#include "engine/graphics/Sprites.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::string_view kNames[kSpriteShapeCount] = {"Square", "Circle", "Ring", "SoftDisc", "Arrow",
                                                         "RoundedSquare"};

// Signed distance (negative inside) to coverage with an antialiased edge one texel wide.
float EdgeCoverage(float distance, float texel) { return std::clamp(0.5f - distance / texel, 0.0f, 1.0f); }

float RoundedBoxDistance(float x, float y, float half, float radius) {
  float qx = std::fabs(x) - half + radius, qy = std::fabs(y) - half + radius;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

std::span<const std::string_view> SpriteShapeNames() { return kNames; }

bool FindSpriteShape(std::string_view name, SpriteShape& out) {
  if (name.empty()) {
    out = SpriteShape::Square;
    return true;
  }
  for (int i = 0; i < kSpriteShapeCount; ++i)
    if (kNames[i] == name) {
      out = static_cast<SpriteShape>(i);
      return true;
    }
  return false;
}

std::string_view SpriteShapeList() { return "Square, Circle, Ring, SoftDisc, Arrow, RoundedSquare"; }

float SpriteCoverage(SpriteShape shape, float u, float v, float texel) {
  // Centred coordinates: -0.5..0.5 across the square.
  float x = u - 0.5f, y = v - 0.5f;
  float r = std::hypot(x, y);
  switch (shape) {
    case SpriteShape::Square:
      return 1.0f;
    case SpriteShape::Circle:
      return EdgeCoverage(r - 0.5f + texel, texel);
    case SpriteShape::Ring:
      // A band from 0.36 to 0.5 of the width.
      return EdgeCoverage(std::fabs(r - 0.43f) - 0.07f + texel * 0.5f, texel);
    case SpriteShape::SoftDisc: {
      // Dense in the middle, fading smoothly to nothing at the rim: blob shadows, sparks.
      float t = std::clamp(1.0f - r / 0.5f, 0.0f, 1.0f);
      return t * t * (3.0f - 2.0f * t);
    }
    case SpriteShape::Arrow: {
      // Points up (+v): a triangular head over a shaft.
      float head = 0.0f;
      if (y >= -0.05f) {
        float halfWidth = (0.5f - y) * 0.9f;  // 0.5 at the head's base, 0 at the tip
        head = EdgeCoverage(std::max(std::fabs(x) - halfWidth, y - 0.5f + texel), texel);
      }
      float shaft = EdgeCoverage(std::max(std::fabs(x) - 0.14f, std::max(-0.5f + texel - y, y + 0.05f)), texel);
      return std::max(head, shaft);
    }
    case SpriteShape::RoundedSquare:
      return EdgeCoverage(RoundedBoxDistance(x, y, 0.5f - texel, 0.12f), texel);
  }
  return 0.0f;
}

}  // namespace engine
