/*
 * Draws one look in Start and copies it from the template lists to the folded and the open shirt,
 * using one index for both so that they match. A missing template is logged and leaves that shirt
 * as it was.
 */
#include "game/ui/ShirtChanger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

void ShirtChanger::Reflect(engine::Reflector& r) {
  r.Field("foldedShirtMesh", foldedShirtMesh);
  r.Field("openShirtMesh", openShirtMesh);
  r.Field("foldedShirt", foldedShirt);
  r.Field("openShirt", openShirt);
}

void ShirtChanger::CopyMesh(const engine::MeshRenderer& from, engine::MeshRenderer& to) {
  to.primitive = from.primitive;
  to.size = from.size;
  to.color = from.color;
}

void ShirtChanger::Start() {
  // The upper bound is exclusive, so kLooks 3 draws 0, 1 or 2.
  const int index = world()->random().Range(0, kLooks);
  auto apply = [&](const std::vector<engine::Ref<engine::MeshRenderer>>& meshes,
                   const engine::Ref<engine::MeshRenderer>& holder, const char* list) {
    engine::MeshRenderer* to = holder.Get();
    if (!to) return;
    // A list that is too short and an empty slot both end as null, so one check covers the two
    // cases.
    const engine::MeshRenderer* from =
        index < static_cast<int>(meshes.size()) ? meshes[static_cast<size_t>(index)].Get() : nullptr;
    if (!from) {
      engine::Log::Error("ShirtChanger on " + gameObject()->Path() + ": " + list + " has no mesh " +
                         std::to_string(index) + " (it needs " + std::to_string(kLooks) +
                         "); the shirt keeps its look");
      // Leaves only the lambda: the other shirt is still tried.
      return;
    }
    CopyMesh(*from, *to);
  };
  apply(foldedShirtMesh, foldedShirt, "foldedShirtMesh");
  apply(openShirtMesh, openShirt, "openShirtMesh");
}
