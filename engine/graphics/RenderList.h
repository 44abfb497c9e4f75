#pragma once
// The enabled drawables of one type, across every world, for the renderer to walk without
// searching the scene. A component joins in OnEnable and leaves in OnDisable; removal
// swaps the last entry into the hole, so both are O(1) and order carries no meaning.
// Each entry keeps its own slot index; a copy (prefab instantiation) starts outside.
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class World;

// A slot index that a copy never inherits.
struct RenderSlot {
  int index = -1;
  RenderSlot() = default;
  RenderSlot(const RenderSlot&) {}
  RenderSlot& operator=(const RenderSlot&) { return *this; }
};

template <class T>
class RenderList {
 public:
  static void Add(T* item) {
    if (item->renderSlot_.index >= 0) return;
    item->renderSlot_.index = static_cast<int>(Items().size());
    Items().push_back(item);
  }
  static void Remove(T* item) {
    int i = item->renderSlot_.index;
    if (i < 0) return;
    auto& items = Items();
    T* last = items.back();
    items[static_cast<size_t>(i)] = last;
    last->renderSlot_.index = i;
    items.pop_back();
    item->renderSlot_.index = -1;
  }
  // Every enabled item of every world: filter by world() when it matters.
  static std::span<T* const> All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace engine
