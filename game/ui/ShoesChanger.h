#pragma once
// Gives a pair of shoes a colour variant drawn at random on start: every renderer of
// `shoesMesh` takes the variant's materials (in order, round again when there are more
// renderers than materials) and its mesh (the shape of the variant's template renderer, as
// ShirtChanger copies it).
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "game/core/Records.h"

class ShoesChanger final : public engine::Behaviour {
  ENGINE_COMPONENT(ShoesChanger)

 public:
  std::vector<engine::Ref<engine::MeshRenderer>> shoesMesh;
  std::vector<Helper::ShoesColor> variants;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};
