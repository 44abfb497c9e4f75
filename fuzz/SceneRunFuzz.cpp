// A scene of arbitrary text that loads is also played: woken in a world set up as the game
// runs one (input, navigation, physics, the game's session over an empty save) and stepped
// for half a second. Content the loader takes must not crash the navmesh build, the physics,
// the components' start-up or the first frames.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/WorldAssembly.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& loader = fuzzsupport::ShippedContent::Get();
  const std::string_view text = fuzzsupport::AsText(data, size);
  engine::MemoryPreferenceStore prefs;
  engine::World world(engine::WorldConfig{1});
  world.SetPrefs(&prefs);
  // The runner's world, as the tests assemble it: no audio module (the sounds' synthesis
  // is the tables target's part) and no platform services.
  game::WorldParts parts;
  parts.screenWidth = 540;
  parts.screenHeight = 960;
  parts.audio = false;
  game::AssembledWorld modules;
  std::string assembly;
  game::AssembleWorld(world, std::move(parts), modules, assembly);
  // Loaded as the runner loads a scene (so the modules hear of it); a scene the game asks
  // for later is the shipped one of that name.
  engine::SceneLoader shipped = loader.content->MakeSceneLoader();
  world.SetSceneLoader(
      [&](engine::World& w, const engine::SceneRequest& request, engine::LoadedScene& out, std::string& error) {
        if (request.name == "\x01fuzz") return loader.content->LoadSceneFromText(text, "fuzz.json", out, error);
        return shipped(w, request, out, error);
      });
  engine::SceneRequest request;
  request.name = "\x01fuzz";
  std::string error;
  if (!world.LoadSceneNow(request, error)) return 0;
  for (int frame = 0; frame < 30 && !world.quitRequested(); ++frame) world.Step(1.0 / 60.0);
  return 0;
}
