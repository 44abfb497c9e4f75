// The prefab loader on arbitrary text, as content/prefabs/<name>.json would be read: it must
// load or fail with one line. (Waking what it built is the scene run target's part.)
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/demo/DemoComponents.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"

namespace {

engine::ComponentRegistry& Registry() {
  static engine::ComponentRegistry* registry = [] {
    auto* r = new engine::ComponentRegistry;
    engine::RegisterEngineComponents(*r);
    game::RegisterGameComponents(*r);
    app::RegisterDemoComponents(*r);
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A library per input: a prefab name is loaded once per library, and templates are kept.
  engine::ContentLibrary content(SHOPSTACK_CONTENT_DIR, Registry());
  std::string error;
  const engine::GameObject* root =
      content.AddPrefabFromText("FuzzPrefab", fuzzsupport::AsText(data, size), "FuzzPrefab.json", error);
  if (!root && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
  return 0;
}
