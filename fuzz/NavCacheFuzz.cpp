// The navmesh cache reader on arbitrary files. The first input byte picks how the rest lands
// in the cache file of a small shop floor: as the whole file (the header checks see it), or
// as the tile data behind a header that matches it, checksum included, which is what a file
// written by another build or damaged and re-checksummed would look like. Either way the
// scene must get a usable navmesh (loaded or rebuilt) and answer path queries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "FuzzSupport.h"
#include "engine/nav/NavCache.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;

namespace {

struct Shop {
  engine::World world;
  engine::Navigation* nav;
  explicit Shop(const std::string& cacheDir) : nav(world.AddModule(std::make_unique<engine::Navigation>(cacheDir))) {
    engine::GameObject* floor = world.CreateObject("Floor");
    floor->AddComponent<engine::NavMeshSurface>()->size = {12, 10};
    engine::GameObject* rack = world.CreateObject("Rack");
    rack->transform()->SetPosition({1, 0.5f, 1});
    rack->AddComponent<engine::NavMeshObstacle>()->size = {3, 1, 1};
    engine::GameObject* walker = world.CreateObject("Walker");
    walker->transform()->SetPosition({-4, 0, -3});
    walker->AddComponent<engine::NavMeshAgent>();
  }
};

constexpr size_t kHeaderBytes = 40;

const std::string& CacheDir() {
  static const std::string dir = (fuzzsupport::Scratch() / "navcache").string();
  return dir;
}

uint64_t Key() {
  static const uint64_t key = [] {
    Shop shop(CacheDir());
    shop.nav->Build(shop.world);
    return shop.nav->lastBuild().key;
  }();
  return key;
}

// The good cache file of the floor, in both of the target's forms, added to the corpus folder
// (the first argument that is a folder), so the fuzzer starts from a mesh Detour takes.
void SeedCorpus(int argc, char** argv) {
  const std::string path = engine::navcache::PathFor(CacheDir(), Key());
  std::ifstream in(path, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() <= kHeaderBytes) return;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (argv[i][0] == '-' || !fs::is_directory(argv[i], ec)) continue;
    fuzzsupport::WriteFile(fs::path(argv[i]) / "seed-file", std::string(1, '\0') + file);
    fuzzsupport::WriteFile(fs::path(argv[i]) / "seed-tile", std::string(1, '\1') + file.substr(kHeaderBytes));
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::QuietLog();
  SeedCorpus(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = engine::navcache::PathFor(CacheDir(), Key());
  std::string file;
  if (data[0] & 1) {
    // The cache's own header: magic, version 1, reserved, key, data size, FNV-1a checksum.
    const uint8_t* tile = data + 1;
    const uint64_t tileSize = size - 1;
    const uint32_t version = 1, reserved = 0;
    const uint64_t key = Key(), checksum = engine::navbuild::Fnv1a(tile, tileSize);
    file.append("SSNAVMSH", 8);
    file.append(reinterpret_cast<const char*>(&version), 4);
    file.append(reinterpret_cast<const char*>(&reserved), 4);
    file.append(reinterpret_cast<const char*>(&key), 8);
    file.append(reinterpret_cast<const char*>(&tileSize), 8);
    file.append(reinterpret_cast<const char*>(&checksum), 8);
    file.append(reinterpret_cast<const char*>(tile), tileSize);
  } else {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  fuzzsupport::WriteFile(path, file);

  Shop shop(CacheDir());
  if (!shop.nav->Build(shop.world) || !shop.nav->hasMesh()) __builtin_trap();  // a floor is always usable
  std::vector<glm::vec3> corners;
  shop.nav->CalculatePath({-4, 0, -3}, {4, 0, 3}, corners);
  glm::vec3 near;
  shop.nav->SamplePosition({0, 0, 0}, 2.0f, near);
  for (int i = 0; i < 4; ++i) shop.world.Step(1.0 / 60.0);
  return 0;
}
