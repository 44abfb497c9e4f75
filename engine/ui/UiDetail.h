#pragma once
// Internals shared by the UI's source files.
#include <typeinfo>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine::ui {
class Canvas;
}

namespace engine::ui::detail {

// The component of exactly type T (a final class) on `go`, or nullptr. Comparing type ids
// is cheaper than the dynamic_cast of GameObject::GetComponent, which matters in the
// layout, hit and draw walks that visit every UI object.
template <class T>
T* Fast(const GameObject& go) {
  for (const auto& c : go.components())
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
  return nullptr;
}

// Enabled canvases of every world, kept in draw order: by sortOrder, ties in enable order.
// Filter by world and isRootCanvas when walking.
std::vector<Ref<Canvas>>& Canvases();
// Restores the draw order after sort orders changed (a stable sort of a handful; no
// allocation) and drops handles of destroyed canvases.
void SortCanvases();

}  // namespace engine::ui::detail
