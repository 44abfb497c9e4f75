// The content loader on pathological files: how the cost of refusing a file grows with its
// size. Arrays nested two million deep (closed, or cut off), and one object with many
// keys (accepted: their number is not limited, so reading them must stay linear). Each
// figure is per file; the complexity line fits the growth (it should read N, not N^2).
// Last, what checking the shipped content costs at start.
#include <benchmark/benchmark.h>

#include <string>

#include "app/demo/DemoComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"

namespace {

using namespace engine;

void Refuse(benchmark::State& state, const std::string& text, bool wantOk) {
  ComponentRegistry registry;
  ContentLibrary library("/nonexistent", registry);
  for (auto _ : state) {
    LoadedScene scene;
    std::string error;
    const bool ok = library.LoadSceneFromText(text, "Bench.json", scene, error);
    if (ok != wantOk) state.SkipWithError(("unexpected: " + error.substr(0, 200)).c_str());
    benchmark::DoNotOptimize(error);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

void BM_NestedArrays(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Refuse(state, std::string(n, '[') + std::string(n, ']'), false);
}
BENCHMARK(BM_NestedArrays)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity();

void BM_UnclosedArrays(benchmark::State& state) {
  Refuse(state, std::string(static_cast<size_t>(state.range(0)), '['), false);
}
BENCHMARK(BM_UnclosedArrays)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Complexity();

void BM_ManyKeys(benchmark::State& state) {
  std::string text = "{\"objects\": [], \"name\": \"x\"}";
  std::string keys;
  for (int64_t i = 0; i < state.range(0); ++i) keys += "\"k" + std::to_string(i) + "\": 0, ";
  // An object of the scene's fields: the keys are read, then the first unknown one refused.
  Refuse(state, "{\"objects\": [{\"name\": \"A\", " + keys + "\"tag\": \"T\"}]}", false);
}
BENCHMARK(BM_ManyKeys)->RangeMultiplier(8)->Range(1 << 9, 1 << 21)->Complexity();

// What the runner adds to every start: the shipped build list, its scenes and every prefab
// read once (a fresh library each time, so nothing is cached between iterations).
void BM_CheckShippedContent(benchmark::State& state) {
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  game::RegisterGameComponents(registry);
  app::RegisterDemoComponents(registry);
  for (auto _ : state) {
    ContentLibrary library(SHOPSTACK_CONTENT_DIR, registry);
    std::string error;
    if (!library.CheckAll(error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_CheckShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
