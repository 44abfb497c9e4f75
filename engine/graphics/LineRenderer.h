#pragma once
// A polyline drawn as a flat ribbon: the guidance line to the next target and the like.
// Points are world positions (or local to the object when `useWorldSpace` is false); the
// width runs from `startWidth` at the first point to `endWidth` at the last, in world
// units. The ribbon faces the camera (View) or lies flat, facing up (Floor). Fewer than
// two points draw nothing.
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/graphics/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LineAlignment { View = 0, Floor = 1 };

template <>
struct EnumNames<LineAlignment> {
  static constexpr EnumEntry kEntries[] = {{"View", 0}, {"Floor", 1}};
};

class LineRenderer final : public Behaviour {
  ENGINE_COMPONENT(LineRenderer)

 public:
  // ---- content ------------------------------------------------------------------------
  std::vector<glm::vec3> points;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  LineAlignment alignment = LineAlignment::View;

  void Reflect(Reflector& r) override;

  // ---- what the game uses -------------------------------------------------------------
  int positionCount() const { return static_cast<int>(points.size()); }
  // Grows with copies of the last point (or the origin), shrinks from the end.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored with one log line.
  void SetPosition(int index, const glm::vec3& position);
  glm::vec3 GetPosition(int index) const;
  // Point i in world space (applies the object's transform when not in world space).
  glm::vec3 WorldPoint(int index) const;
  // Width at a fraction t in [0, 1] of the point count (first point 0, last point 1).
  float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * t; }

  static std::span<LineRenderer* const> Enabled() { return RenderList<LineRenderer>::All(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<LineRenderer>;
  RenderSlot renderSlot_;
};

}  // namespace engine
