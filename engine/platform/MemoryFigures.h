#pragma once
// The device memory figures the game's memory advisor classifies. On Android they are the
// API level (Build.VERSION.SDK_INT), the Java runtime's heap counters and the activity
// manager's RAM record; the desktop has none of them, so its API level reads as -1 (no
// Android level) and the advisor reports OK without asking for the rest. Tests hand the
// advisor figures of their own.
#include <cstdint>

namespace engine {

class MemoryFigures {
 public:
  struct Heap {
    int64_t maxMemory = 0, totalMemory = 0, freeMemory = 0;  // bytes
  };
  struct Ram {
    int64_t totalMem = 0, availMem = 0;  // bytes
  };

  virtual ~MemoryFigures() = default;
  virtual int SdkInt() = 0;
  virtual Heap ReadHeap() = 0;
  virtual Ram ReadRam() = 0;  // fills a new memory information record
};

class DesktopMemoryFigures final : public MemoryFigures {
 public:
  int SdkInt() override { return -1; }
  Heap ReadHeap() override { return {}; }
  Ram ReadRam() override { return {}; }

  static DesktopMemoryFigures& Get() {
    static DesktopMemoryFigures figures;
    return figures;
  }
};

}  // namespace engine
