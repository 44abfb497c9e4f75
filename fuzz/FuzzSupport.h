#pragma once
// Shared pieces of the fuzz targets (libFuzzer, built by scripts/fuzz): a scratch folder of
// the process's own, files written into it, and a quiet log.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/demo/DemoComponents.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"

namespace fuzzsupport {

// A folder for this process, on a RAM disk when there is one; removed at exit.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "shopstack-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::path made = pattern;
    static const std::filesystem::path removed = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    return made;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The log still runs (its captures and formatting are part of what is tested), but prints
// nothing: a fuzzer's output is its own report.
inline void QuietLog() { engine::Log::SetConsoleEnabled(false); }

// The shipped content with every component registered, made once for the whole run: the
// prefabs and assets a scene names are loaded once instead of for every input. Never
// destroyed: the object registry it unregisters from is gone by the time statics die.
struct ShippedContent {
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::ContentLibrary> content;
  ShippedContent() {
    engine::RegisterEngineComponents(registry);
    game::RegisterGameComponents(registry);
    app::RegisterDemoComponents(registry);
    content = std::make_unique<engine::ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
  }
  static ShippedContent& Get() {
    static ShippedContent& shipped = *new ShippedContent;
    return shipped;
  }
};

}  // namespace fuzzsupport
