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
#include <vector>

#include "app/Script.h"
#include "engine/audio/Audio.h"
#include "engine/nav/Navigation.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "game/core/GlobalData.h"
#include "game/selling/CustomerManager.h"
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

// The same frames over the save file the game uses (SQLite, WAL): what storing every change
// at once costs a frame of the busy shop. The counters say how often the save changes: the
// values that changed per second of play and the share of frames that changed any.
void BM_FirstShopFrameOnFile(benchmark::State& state) {
  Playthrough play;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "shopstack-bench-save";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto opened = engine::SqlitePreferenceStore::Open((dir / "prefs.sqlite3").string());
  play.game.world.SetPrefs(opened.store.get());
  GlobalData::Bind(opened.store.get());  // the scene load writes before the first frame rebinds
  if (!play.Start()) {
    state.SkipWithError(play.error.c_str());
    return;
  }
  while (play.clock < kBusyAt) play.Frame();
  uint64_t frames = 0, changed = 0, framesWithChanges = 0;
  std::vector<engine::PreferenceStore::Entry> before = opened.store->All();
  for (auto _ : state) {
    play.Frame();
    ++frames;
    state.PauseTiming();
    std::vector<engine::PreferenceStore::Entry> after = opened.store->All();
    uint64_t n = 0;
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
      if (j == after.size() || (i < before.size() && before[i].key < after[j].key)) {
        ++n, ++i;
      } else if (i == before.size() || after[j].key < before[i].key) {
        ++n, ++j;
      } else {
        const auto& a = before[i++];
        const auto& b = after[j++];
        if (a.type != b.type || a.intValue != b.intValue || a.floatValue != b.floatValue ||
            a.stringValue != b.stringValue)
          ++n;
      }
    }
    changed += n;
    framesWithChanges += n > 0 ? 1 : 0;
    before = std::move(after);
    state.ResumeTiming();
  }
  const double seconds = static_cast<double>(frames) * kFrame;
  state.counters["values_changed_per_s"] = static_cast<double>(changed) / seconds;
  state.counters["frames_with_changes"] = static_cast<double>(framesWithChanges) / static_cast<double>(frames);
  // The world outlives the file store here: it goes back to its own before the store closes.
  play.game.world.SetPrefs(&play.game.prefs);
  GlobalData::Bind(&play.game.prefs);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstShopFrameOnFile)->Iterations(3600)->Unit(benchmark::kMicrosecond);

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
