// The three tables read from text outside the scene loader: the sound table (rendered to
// samples), the deployment settings and the material table. The first input byte picks the
// table, the rest is its file; each must load or fail with one line.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/audio/SoundTable.h"
#include "engine/graphics/MaterialTable.h"
#include "engine/platform/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzzsupport::AsText(data + 1, size - 1);
  std::string error;
  bool ok = false;
  switch (data[0] % 3) {
    case 0: {
      engine::SoundTable table;
      ok = engine::ParseSoundTable(text, "sounds.json", table, error);
      if (ok && (table.sounds.empty() && !table.clips.empty())) __builtin_trap();
      break;
    }
    case 1: {
      engine::Settings settings;
      ok = settings.Merge(text, "settings.json", error);
      break;
    }
    default: {
      engine::MaterialTable materials;
      ok = materials.LoadText(text, "materials.json", error);
      break;
    }
  }
  if (!ok && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
  return 0;
}
