#pragma once
// Named surface looks, read from content/materials.json:
//
//   {"materials": {
//      "Default": {"color": "#C8C8C8"},
//      "Glow":    {"color": [1, 0.9, 0.3], "emission": [0.6, 0.5, 0.1], "unlit": false},
//      ...}}
//
// color: what the light shades (and what a MeshRenderer's tint multiplies); emission: added
// after lighting, so the surface glows in the shade; unlit: drawn at `color` with no
// lighting at all. Colours are [r, g, b], [r, g, b, a] (0..1), "#RRGGBB" or "#RRGGBBAA".
// A table without "Default" gets a light grey one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflect.h"

namespace engine {

struct Material {
  std::string name;
  Color color{0.78f, 0.78f, 0.78f, 1.0f};
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  bool unlit = false;
};

class MaterialTable {
 public:
  MaterialTable();

  // Replaces the table. On failure the table is unchanged and `error` is one line,
  // "<file>: <JSON pointer>: <reason>".
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(std::string_view text, std::string_view label, std::string& error);

  // nullptr for an unknown name; "" finds "Default".
  const Material* Find(std::string_view name) const;
  const Material& defaultMaterial() const { return materials_[defaultIndex_]; }
  // Index into materials() (stable until the next load); -1 when unknown.
  int IndexOf(std::string_view name) const;
  const std::vector<Material>& materials() const { return materials_; }

 private:
  std::vector<Material> materials_;  // sorted by name
  size_t defaultIndex_ = 0;
};

}  // namespace engine
