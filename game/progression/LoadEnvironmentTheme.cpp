#include "game/progression/LoadEnvironmentTheme.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

namespace {

// Entry `index` shown; with `exclusive`, every other entry hidden.
void Apply(std::vector<ObjectsClass>& group, int index, bool exclusive) {
  for (size_t i = 0; i < group.size(); ++i) {
    const bool mine = static_cast<int>(i) == index;
    if (!mine && !exclusive) continue;
    for (const engine::Ref<engine::GameObject>& entry : group[i]._Objects)
      if (engine::GameObject* o = entry.Get()) o->SetActive(mine);
  }
}

}  // namespace

void ObjectsClass::Reflect(engine::Reflector& r) { r.Field("_Objects", _Objects); }

void LoadEnvironmentTheme::Reflect(engine::Reflector& r) {
  r.Field("Environments", Environments);
  r.Field("Tables", Tables);
  r.Field("Machines", Machines);
  r.Field("Counters", Counters);
  r.Field("Chairs", Chairs);
  r.Field("Managements", Managements);
  r.Field("Doors", Doors);
  r.Field("Trashes", Trashes);
  r.Field("isTest", isTest);
  r.Field("variantNumber", variantNumber, engine::Limits{0, 1000});
}

int LoadEnvironmentTheme::ThemeCount() const {
  size_t most = 0;
  for (const std::vector<ObjectsClass>* group :
       {&Environments, &Tables, &Machines, &Counters, &Chairs, &Managements, &Doors, &Trashes})
    most = std::max(most, group->size());
  return static_cast<int>(most);
}

void LoadEnvironmentTheme::Start() {
  if (isTest) GlobalData::MartMapEnvoTheme = variantNumber;
  LoadTheme();
}

void LoadEnvironmentTheme::LoadTheme() {
  // A theme past the authored ones would hide every environment entry and leave the world
  // bare: it is read as the scene's own look, and the stored value is left for a build that
  // has the theme.
  const int last = std::max(ThemeCount() - 1, 0);
  const std::optional<int> stored = GlobalData::GetIntChecked(GlobalData::_MartMapEnvTheme, 0, last);
  ActiveAgainstTheme(stored.value_or(0));
}

void LoadEnvironmentTheme::ActiveAgainstTheme(int index) {
  if (index <= 0) return;  // the scene's own look
  Apply(Environments, index, true);
  Apply(Doors, index, true);
  Apply(Trashes, index, true);
  Apply(Tables, index, false);
  Apply(Machines, index, false);
  Apply(Counters, index, false);
  Apply(Chairs, index, false);
  Apply(Managements, index, false);
}
