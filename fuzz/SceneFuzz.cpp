// The scene loader on arbitrary text: every input is a scene file, read against the shipped
// prefabs and assets. It must load or fail with one line; never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& loader = fuzzsupport::ShippedContent::Get();
  engine::LoadedScene scene;
  std::string error;
  if (!loader.content->LoadSceneFromText(fuzzsupport::AsText(data, size), "fuzz.json", scene, error) &&
      (error.empty() || error.find('\n') != std::string::npos))
    __builtin_trap();  // a refusal is one line, never none
  return 0;
}
