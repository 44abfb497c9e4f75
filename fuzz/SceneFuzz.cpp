// The scene loader on arbitrary text: every input is a scene file, read against the shipped
// prefabs and assets. It must load or fail with one line; never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/demo/DemoComponents.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"

namespace {

struct Loader {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::ContentLibrary> content;
  Loader() {
    engine::RegisterEngineComponents(registry);
    game::RegisterGameComponents(registry);
    app::RegisterDemoComponents(registry);
    // One library for the whole run: scenes are not cached, and the shipped prefabs a scene
    // names are loaded once instead of for every input.
    content = std::make_unique<engine::ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the object registry it unregisters from is gone by the time statics die.
  static Loader& loader = *new Loader;
  engine::LoadedScene scene;
  std::string error;
  if (!loader.content->LoadSceneFromText(fuzzsupport::AsText(data, size), "fuzz.json", scene, error) &&
      (error.empty() || error.find('\n') != std::string::npos))
    __builtin_trap();  // a refusal is one line, never none
  return 0;
}
