// The configuration assets on arbitrary text: each input is read as content/assets/<name>.json
// for every asset type the game has, then checked by the type's own Validate where it has one.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"
#include "game/core/ConfigAssets.h"
#include "game/services/SoundSettings.h"

namespace fs = std::filesystem;

namespace {

// A content folder of the shipped assets (linked, so an asset naming another finds it) and
// the input as assets/Fuzz.json.
const fs::path& Root() {
  static const fs::path root = [] {
    fs::path r = fuzzsupport::Scratch() / "content";
    fs::create_directories(r / "assets");
    for (const auto& e : fs::directory_iterator(fs::path(SHOPSTACK_CONTENT_DIR) / "assets"))
      fs::create_symlink(e.path(), r / "assets" / e.path().filename());
    return r;
  }();
  return root;
}

engine::ComponentRegistry& Registry() {
  static engine::ComponentRegistry* registry = [] {
    auto* r = new engine::ComponentRegistry;
    game::RegisterGameComponents(*r);
    return r;
  }();
  return *registry;
}

template <class T>
void Read() {
  engine::ContentLibrary content(Root(), Registry());  // assets are cached per library
  std::string error;
  engine::AssetRef<T> asset = content.Asset<T>("Fuzz", error);
  if (!asset.handle) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    return;
  }
  if constexpr (requires(const T& t, std::string& e) { t.Validate(e); }) {
    std::string faults;
    static_cast<const T*>(asset.handle.get())->Validate(faults);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  Root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteFile(Root() / "assets" / "Fuzz.json", fuzzsupport::AsText(data, size));
  Read<CurrencyProfiler>();
  Read<PlayerProfiler>();
  Read<WorkersData>();
  Read<MachineObjectData>();
  Read<SoundSettings>();
  return 0;
}
