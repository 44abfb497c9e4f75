// The script reader on arbitrary text, and a checked script played: every command is run
// against a small world with input, a store and the scripted walker, and the world stepped.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/Script.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static app::ScriptVerbs* verbs = [] {
    auto* v = new app::ScriptVerbs;
    app::AddStandardVerbs(*v);
    return v;
  }();
  std::vector<app::ScriptCommand> commands;
  std::string error;
  if (!app::ParseScript(fuzzsupport::AsText(data, size), "fuzz.script", *verbs, commands, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    for (char c : error)
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();  // the reason is printable
    return 0;
  }
  engine::World world;
  engine::MemoryPreferenceStore prefs;
  world.SetPrefs(&prefs);
  world.AddModule(std::make_unique<engine::Input>())->SetScreenSize(540, 960);
  world.CreateObject("Player")->SetTag("Player");
  app::ScriptPlayer player(*verbs, std::move(commands));
  app::ScriptContext context{world};
  // A few frames, each running what is due by then, then everything left at once.
  double clock = 0.0;
  for (int frame = 0; frame < 8 && player.RunDue(clock, context); ++frame) {
    world.Step(1.0 / 60.0);
    clock += 1.0 / 60.0;
  }
  if (player.RunDue(1e300, context)) world.Step(1.0 / 60.0);
  if (!std::isfinite(world.time().time)) __builtin_trap();  // no command makes time infinite
  return 0;
}
