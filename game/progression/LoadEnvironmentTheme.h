#pragma once
// The world's look, chosen by a stored number ("_MartMapEnvTheme"; 0 is the scene's own look).
// Eight groups of theme objects; entry i of a group belongs to theme i. Applying theme i shows
// entry i of every group; in Environments, Doors and Trashes it also hides every other entry
// (the theme's variant replaces the others), while Tables, Machines, Counters, Chairs and
// Managements keep their other entries as they are (a theme adds its pieces to them).
// Applied once, on start. isTest stores variantNumber first, so a test build can force a
// theme that a later start keeps.
#include <vector>

#include "engine/scene/Component.h"

struct ObjectsClass {
  std::vector<engine::Ref<engine::GameObject>> _Objects;

  void Reflect(engine::Reflector& r);
};

class LoadEnvironmentTheme final : public engine::Behaviour {
  ENGINE_COMPONENT(LoadEnvironmentTheme)

 public:
  // ---- content ------------------------------------------------------------------------------
  std::vector<ObjectsClass> Environments, Tables, Machines, Counters, Chairs, Managements, Doors, Trashes;
  bool isTest = false;
  int variantNumber = 0;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  // The stored theme; one that no group has an entry for is reported and leaves the scene's
  // look (as does 0).
  void LoadTheme();
  // Theme `index` as described above; 0 changes nothing.
  void ActiveAgainstTheme(int index);

  // Themes the groups can show: the longest group's entries.
  int ThemeCount() const;
};
