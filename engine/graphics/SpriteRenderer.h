#pragma once
// A flat picture: a quad lying in the object's local x-z plane (floor markers, zone
// outlines) or a billboard turned to face the camera (icons over heads). The picture is a
// built-in shape (Sprites.h) tinted with `color`; its alpha blends.
#include <glm/glm.hpp>
#include <span>
#include <string>

#include "engine/graphics/RenderList.h"
#include "engine/graphics/Sprites.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

enum class SpriteMode { Floor = 0, Billboard = 1 };

template <>
struct EnumNames<SpriteMode> {
  static constexpr EnumEntry kEntries[] = {{"Floor", 0}, {"Billboard", 1}};
};

class SpriteRenderer final : public Behaviour {
  ENGINE_COMPONENT(SpriteRenderer)

 public:
  // ---- content ------------------------------------------------------------------------
  SpriteMode mode = SpriteMode::Floor;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Floor: extent along local x and z; billboard: width and height. In local units, scaled
  // by the object's scale.
  glm::vec2 size{1.0f, 1.0f};
  std::string sprite;     // a shape name (Sprites.h); "" is Square
  int sortingOrder = 0;   // higher draws later, over lower ones

  void Reflect(Reflector& r) override;

  SpriteShape shape() const { return shape_; }
  // Changes the picture at run time; an unknown name keeps the current one and says so.
  void SetSprite(std::string_view name);
  // World-space box around the quad (a billboard's box holds it facing any way).
  Bounds bounds() const;
  // Floor mode: the unit quad (x and z from -0.5 to 0.5, y = 0) to world.
  glm::mat4 floorMatrix() const;

  static std::span<SpriteRenderer* const> Enabled() { return RenderList<SpriteRenderer>::All(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<SpriteRenderer>;
  RenderSlot renderSlot_;
  SpriteShape shape_ = SpriteShape::Square;
};

}  // namespace engine
