#include "engine/graphics/Sprites.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::string_view kNames[kSpriteShapeCount] = {
    "Square", "Circle", "Ring", "SoftDisc", "Arrow", "RoundedSquare", "Banknote", "Gem", "Coin", "Gear", "Pin"};

// Signed distance (negative inside) to coverage with an antialiased edge one texel wide.
float EdgeCoverage(float distance, float texel) { return std::clamp(0.5f - distance / texel, 0.0f, 1.0f); }

float RoundedBoxDistance(float x, float y, float half, float radius) {
  float qx = std::fabs(x) - half + radius, qy = std::fabs(y) - half + radius;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float RoundedRectDistance(float x, float y, float halfX, float halfY, float radius) {
  float qx = std::fabs(x) - halfX + radius, qy = std::fabs(y) - halfY + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to a convex polygon given counter-clockwise (negative inside); exact inside and
// along the edges, a little short past the corners, which a one-texel edge never shows.
template <size_t N>
float ConvexDistance(float x, float y, const float (&pts)[N][2]) {
  float d = -1e9f;
  for (size_t i = 0; i < N; ++i) {
    const float* a = pts[i];
    const float* b = pts[(i + 1) % N];
    float ex = b[0] - a[0], ey = b[1] - a[1];
    float len = std::hypot(ex, ey);
    // Outward normal of a counter-clockwise edge.
    d = std::max(d, ((x - a[0]) * ey - (y - a[1]) * ex) / len);
  }
  return d;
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

std::string_view SpriteShapeList() {
  return "Square, Circle, Ring, SoftDisc, Arrow, RoundedSquare, Banknote, Gem, Coin, Gear, Pin";
}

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
    case SpriteShape::Banknote: {
      // A wide note with a round medallion cut out of its middle and a frame line inside.
      float note = RoundedRectDistance(x, y, 0.47f - texel, 0.3f, 0.05f);
      float frame = std::fabs(RoundedRectDistance(x, y, 0.37f, 0.2f, 0.03f)) - 0.025f;
      float medallion = std::fabs(r - 0.12f) - 0.035f;
      return EdgeCoverage(std::max(note, -std::min(frame, medallion)), texel);
    }
    case SpriteShape::Gem: {
      // A cut stone: a flat table on top, the crown's shoulders and the pointed pavilion,
      // with the girdle cut out as a thin line.
      static const float outline[5][2] = {
          {0.0f, -0.44f}, {0.46f, 0.1f}, {0.26f, 0.32f}, {-0.26f, 0.32f}, {-0.46f, 0.1f}};
      float stone = ConvexDistance(x, y, outline);
      float girdle = std::fabs(y - 0.1f) - 0.022f;
      return EdgeCoverage(std::max(stone, -girdle), texel);
    }
    case SpriteShape::Coin: {
      // A disc with its rim set off by a thin groove.
      float disc = r - 0.48f + texel;
      float groove = std::fabs(r - 0.36f) - 0.03f;
      return EdgeCoverage(std::max(disc, -groove), texel);
    }
    case SpriteShape::Gear: {
      // Eight teeth round a ring, a hole in the middle.
      float angle = std::atan2(y, x);
      float tooth = std::clamp(std::cos(8.0f * angle) * 2.5f, -1.0f, 1.0f) * 0.5f + 0.5f;
      float outer = r - (0.36f + 0.11f * tooth) + texel;
      float hole = 0.15f - r;
      return EdgeCoverage(std::max(outer, hole), texel);
    }
    case SpriteShape::Pin: {
      // A map pin: a round head with a hole, narrowing to a point at the bottom.
      float head = std::hypot(x, y - 0.12f) - 0.3f;
      static const float tip[3][2] = {{0.0f, -0.47f}, {0.25f, -0.02f}, {-0.25f, -0.02f}};
      float point = ConvexDistance(x, y, tip);
      float hole = 0.11f - std::hypot(x, y - 0.12f);
      return EdgeCoverage(std::max(std::min(head, point), hole), texel);
    }
  }
  return 0.0f;
}

}  // namespace engine
