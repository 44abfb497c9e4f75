#pragma once
// Gives a shirt on display one of three looks at random on start: the folded model and the
// open one take the meshes at the same drawn index of their lists. A mesh here is a renderer
// used as a template (usually a hidden child): its primitive, size and tint are copied, since
// primitives carry no shape or colour of their own; each renderer keeps its own offset (where
// it sits on its object).
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"

class ShirtChanger final : public engine::Behaviour {
  ENGINE_COMPONENT(ShirtChanger)

 public:
  static constexpr int kLooks = 3;  // the draw is 0..2, so each list holds at least three

  std::vector<engine::Ref<engine::MeshRenderer>> foldedShirtMesh;
  std::vector<engine::Ref<engine::MeshRenderer>> openShirtMesh;
  engine::Ref<engine::MeshRenderer> foldedShirt;
  engine::Ref<engine::MeshRenderer> openShirt;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  // The shape and tint of `from` onto `to` (its material and offset stay).
  static void CopyMesh(const engine::MeshRenderer& from, engine::MeshRenderer& to);
};
