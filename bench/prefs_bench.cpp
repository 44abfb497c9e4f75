// What the save costs a frame: an empty frame's write group, a frame's writes committed
// together, and the same writes each committed alone, on a real file in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferenceStore.h"

namespace {

using engine::PreferenceStore;
using engine::SqlitePreferenceStore;

// Gives each benchmark run a database of its own in a fresh directory, so rows written by one run
// or argument are not there for the next.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shopstack-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    opened_ = SqlitePreferenceStore::Open(dir_ + "/prefs.sqlite3");
    for (int i = 0; i < 64; ++i) keys_.push_back("AreaPriceShop1Rack" + std::to_string(i));
  }
  ~BenchStore() {
    // The store is released before its directory is deleted, so the database file is no longer
    // held by it. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    opened_.store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PreferenceStore& store() { return *opened_.store; }
  bool persistent() const { return opened_.persistent; }
  // The index wraps, so key(64) is key(0) again; with at most 64 writes an iteration, each one
  // hits a different key.
  const std::string& key(size_t i) const { return keys_[i % keys_.size()]; }

 private:
  std::string dir_;
  SqlitePreferenceStore::OpenResult opened_;
  std::vector<std::string> keys_;
};

void BM_EmptyFrameGroup(benchmark::State& state) {
  BenchStore bench;
  // SkipWithError does not return, but the loop over state then runs no iterations.
  if (!bench.persistent()) state.SkipWithError("no file store");
  for (auto _ : state) {
    // The group ends with each iteration, so the cost of closing it is measured too.
    PreferenceStore::WriteGroup group(&bench.store());
    benchmark::DoNotOptimize(bench.store().GetInt("Cash"));
  }
}
BENCHMARK(BM_EmptyFrameGroup);

void BM_FrameGroupWrites(benchmark::State& state) {
  BenchStore bench;
  if (!bench.persistent()) state.SkipWithError("no file store");
  const auto writes = static_cast<size_t>(state.range(0));
  int value = 0;
  for (auto _ : state) {
    PreferenceStore::WriteGroup group(&bench.store());
    // The rising value means that no write repeats what its key already holds.
    for (size_t i = 0; i < writes; ++i) bench.store().SetInt(bench.key(i), ++value);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameGroupWrites)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_LoneWrites(benchmark::State& state) {
  BenchStore bench;
  if (!bench.persistent()) state.SkipWithError("no file store");
  const auto writes = static_cast<size_t>(state.range(0));
  int value = 0;
  // Same keys and values as BM_FrameGroupWrites but without a group, so the difference between the
  // two is the grouping.
  for (auto _ : state)
    for (size_t i = 0; i < writes; ++i) bench.store().SetInt(bench.key(i), ++value);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoneWrites)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
