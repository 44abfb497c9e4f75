#pragma once
// Text placed in the world (price labels on purchase zones, order bubbles over customers),
// drawn by the renderer through the main camera (engine/scene/Camera.h).
//
// The text's anchor point is its object's world position; `alignment` says which point of
// the text block lies there (MiddleCenter: its centre). `characterSize` is the height of a
// line in world units. With `billboard` the text faces the camera (its plane is the
// camera's, its up is the camera's up, so it reads upright whatever the object's
// rotation); without, it lies in its object's local XY plane, reading along +X with +Y up,
// seen from the side the object's -Z points to.
//
// Visible while the object is active in the hierarchy and the component is enabled.
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace engine::ui {

class WorldText final : public Behaviour {
  ENGINE_COMPONENT(WorldText)

 public:
  // ---- content ------------------------------------------------------------------------
  std::string text;
  float characterSize = 0.5f;  // world units per line
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool billboard = true;

  void Reflect(Reflector& r) override;

  WorldText() = default;
  WorldText(const WorldText& other);

  // Where the anchor point shows on screen through `camera` (pixels, y down) and how tall a
  // line is there, in pixels. False when the point is behind the camera.
  bool ScreenPlacement(const Camera& camera, glm::vec2& screenPoint, float& pixelLineHeight) const;

  // Enabled world texts of `world` on active objects, in the order they were enabled.
  // Appends to `out` (the caller clears and keeps its capacity).
  static void Collect(const World& world, std::vector<WorldText*>& out);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::ui
