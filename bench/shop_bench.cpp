// The first shop as it is played: the scripted playthrough of the whole shop is run to the
// point where all three shelves sell and the reserve of customers circulates (520 s of the
// clock), then each benchmark iteration is one 1/60 s frame of it going on (the player's
// rounds, the truck, machines, customers walking, queueing and paying, zones, the tutorial's
// pointers). Heap allocations per frame are counted by replacing the global allocator in
// this program; the goods a machine makes are new objects (about one every 0.75 s per
// machine while it refills), which is most of what the count shows. A second benchmark
// loads the shop scene with its navmesh from the cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "engine/audio/Audio.h"
#include "engine/nav/Navigation.h"
#include "game/customers/CustomerManager.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/GameWorld.h"

using testsupport::gHeapAllocations;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBusyAt = 520.0;  // seconds of the playthrough: three shelves, every customer made

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Playthrough {
  // Silent, as in a headless run: the sounds are looked up and recorded, not heard.
  static game::WorldParts Parts() {
    game::WorldParts parts;
    parts.soundTable = std::string(SHOPSTACK_CONTENT_DIR) + "/sounds.json";
    return parts;
  }
  testsupport::GameWorld game{1, Parts()};
  app::ScriptVerbs verbs;
  std::unique_ptr<app::ScriptPlayer> player;
  std::unique_ptr<app::ScriptContext> context;
  double clock = 0.0;
  std::string error;

  bool Start() {
    if (!game.error.empty()) {
      error = game.error;
      return false;
    }
    app::AddStandardVerbs(verbs);
    game.world.SetSceneLoader(game.content->MakeSceneLoader());
    if (!game.world.LoadSceneNow(engine::SceneRequest{"", 0}, error)) return false;
    const std::string path = std::string(SHOPSTACK_CONTENT_DIR) + "/../tests/scenarios/first-shop-complete.script";
    std::vector<app::ScriptCommand> commands;
    if (!app::ParseScript(ReadFile(path), path, verbs, commands, error)) return false;
    player = std::make_unique<app::ScriptPlayer>(verbs, std::move(commands));
    context = std::make_unique<app::ScriptContext>(app::ScriptContext{game.world});
    return true;
  }
  void Frame() {
    player->RunDue(clock, *context);
    game.world.Step(kFrame);
    clock += kFrame;
  }
};

void BM_FirstShopFrame(benchmark::State& state) {
  Playthrough play;
  if (!play.Start()) {
    state.SkipWithError(play.error.c_str());
    return;
  }
  while (play.clock < kBusyAt) play.Frame();
  engine::GameObject* manager = play.game.world.Find("Shop1/Customers");
  CustomerManager* customers = manager ? manager->GetComponent<CustomerManager>() : nullptr;

  const uint64_t allocs0 = gHeapAllocations.load();
  uint64_t frames = 0;
  for (auto _ : state) {
    play.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gHeapAllocations.load() - allocs0) / static_cast<double>(frames);
  state.counters["customers"] = customers ? static_cast<double>(customers->AIList.size()) : 0.0;
  state.counters["objects"] = static_cast<double>(play.game.world.objectCount());
}
// 60 s of play: long enough to cover whole rounds of restocking, paying and collecting.
BENCHMARK(BM_FirstShopFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_FirstShopLoadWithCachedNavmesh(benchmark::State& state) {
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "shopstack-bench-navcache";
  std::filesystem::create_directories(cache);
  engine::ComponentRegistry registry;
  engine::RegisterEngineComponents(registry);
  game::RegisterGameComponents(registry);
  engine::ContentLibrary content(SHOPSTACK_CONTENT_DIR, registry);
  struct Loaded {
    std::unique_ptr<engine::MemoryPreferenceStore> prefs = std::make_unique<engine::MemoryPreferenceStore>();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(engine::WorldConfig{1});
    engine::Navigation* nav = nullptr;
  };
  auto prepare = [&] {
    Loaded l;
    l.world->SetPrefs(l.prefs.get());
    game::WorldParts parts;
    parts.navCacheDir = cache.string();
    parts.soundTable = std::string(SHOPSTACK_CONTENT_DIR) + "/sounds.json";
    game::AssembledWorld modules;
    std::string tableError;
    game::AssembleWorld(*l.world, std::move(parts), modules, tableError);
    l.nav = modules.navigation;
    l.world->SetSceneLoader(content.MakeSceneLoader());
    return l;
  };
  auto load = [&](Loaded& l, std::string& error) {
    if (!l.world->LoadSceneNow(engine::SceneRequest{"Game", -1}, error)) return false;
    l.world->Step(kFrame);  // the first frame: every Start
    return true;
  };
  std::string error;
  {
    Loaded warm = prepare();  // fills the cache when it is cold
    if (!load(warm, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  bool fromCache = true;
  for (auto _ : state) {
    state.PauseTiming();
    Loaded l = prepare();
    state.ResumeTiming();
    if (!load(l, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    fromCache = fromCache && l.nav->lastBuild().fromCache;
    l = Loaded{};
    state.ResumeTiming();
  }
  state.counters["navmesh_from_cache"] = fromCache ? 1 : 0;
}
BENCHMARK(BM_FirstShopLoadWithCachedNavmesh)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
