/*
 * Draws one variant in Start and gives its materials and shape to each shoe renderer that is set.
 */
#include "game/ui/ShoesChanger.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/ui/ShirtChanger.h"

void ShoesChanger::Reflect(engine::Reflector& r) {
  r.Field("shoesMesh", shoesMesh);
  r.Field("variants", variants);
}

void ShoesChanger::Start() {
  // Without variants there is no index to draw.
  if (variants.empty()) return;
  const Helper::ShoesColor& variant =
      variants[static_cast<size_t>(world()->random().Range(0, static_cast<int>(variants.size())))];
  const engine::MeshRenderer* mesh = variant.colorMesh.Get();
  size_t next = 0;
  for (const engine::Ref<engine::MeshRenderer>& ref : shoesMesh) {
    engine::MeshRenderer* shoe = ref.Get();
    if (!shoe) continue;
    // `next` advances only for renderers that exist, so a gap uses up no material: two materials
    // over three shoes give 0, 1, 0.
    if (!variant.colorVariants.empty()) shoe->material = variant.colorVariants[next++ % variant.colorVariants.size()];
    if (mesh) ShirtChanger::CopyMesh(*mesh, *shoe);
  }
}
