// The game's stored values on arbitrary saves: each input is a save, one value a line,
//
//   i Cash 1500          an int (out-of-range numbers wrap, as a corrupted file may hold)
//   f AreaPriceZone 2.5  a float
//   s Name any text      a string
//
// and the first shop is started on it and played for six seconds of game time, past the
// tutorial's start-up. Whatever the save holds, the game must start and run: no crash, no
// hang, no overflow.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "engine/content/ContentLibrary.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/GameModule.h"
#include "game/WorldAssembly.h"

namespace {

struct Content {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::ContentLibrary> library;
  Content() {
    engine::RegisterEngineComponents(registry);
    game::RegisterGameComponents(registry);
    library = std::make_unique<engine::ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
  }
};

void ReadSave(std::string_view text, engine::MemoryPreferenceStore& prefs) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 3 || line[1] != ' ') continue;
    const char type = line[0];
    line.remove_prefix(2);
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (type == 'i') {
      long long v = 0;
      std::from_chars(value.data(), value.data() + value.size(), v);
      prefs.SetInt(key, static_cast<int>(static_cast<uint32_t>(v)));
    } else if (type == 'f') {
      float v = 0;
      std::from_chars(value.data(), value.data() + value.size(), v);
      prefs.SetFloat(key, v);
    } else if (type == 's') {
      prefs.SetString(key, value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the object registry it unregisters from is gone by the time statics die.
  static Content& content = *new Content;
  engine::MemoryPreferenceStore prefs;
  ReadSave(fuzzsupport::AsText(data, size), prefs);

  engine::World world(engine::WorldConfig{1});
  world.SetPrefs(&prefs);
  // The runner's world, as the tests assemble it: no audio module (the sounds' synthesis
  // is the tables target's part) and no platform services.
  game::WorldParts parts;
  parts.screenWidth = 540;
  parts.screenHeight = 960;
  parts.audio = false;
  // The cache makes every start after the first read the navmesh instead of building it.
  parts.navCacheDir = (fuzzsupport::Scratch() / "navcache").string();
  game::AssembledWorld modules;
  std::string assembly;
  game::AssembleWorld(world, std::move(parts), modules, assembly);
  world.SetSceneLoader(content.library->MakeSceneLoader());
  engine::SceneRequest request;
  request.name = "Game";
  std::string error;
  if (!world.LoadSceneNow(request, error)) {  // the shipped scene loads on any save
    std::fprintf(stderr, "the first shop did not load: %s\n", error.c_str());
    __builtin_trap();
  }
  for (int frame = 0; frame < 360 && !world.quitRequested(); ++frame) world.Step(1.0 / 60.0);
  return 0;
}
