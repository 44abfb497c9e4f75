// The frame loop's own cost: per-behaviour overhead against a plain loop doing the same
// work, and heap allocations per frame in steady state with routines, scheduled calls and
// tweens running (counted by replacing the global allocator in this program).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace {

using namespace engine;
constexpr double kFrame = 1.0 / 60.0;

// The same small piece of work in both loops: integrate a value and move a transform.
class Mover : public Behaviour {
  ENGINE_COMPONENT(Mover)
 public:
  float phase = 0.0f;
  void Update() override {
    phase += world()->time().deltaTime;
    if (phase > 1.0f) phase -= 1.0f;
    transform()->SetLocalPosition({phase, 0.0f, 0.0f});
  }
};

struct PlainMover {
  float phase = 0.0f;
  Transform* transform = nullptr;
};

std::unique_ptr<World> MakeWorld(int count) {
  auto world = std::make_unique<World>();
  for (int i = 0; i < count; ++i) world->CreateObject("Mover")->AddComponent<Mover>();
  return world;
}

void BM_FrameLoop(benchmark::State& state) {
  auto world = MakeWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) world->Step(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(1000)->Arg(10000);

void BM_PlainLoop(benchmark::State& state) {
  World world;  // owns the transforms the plain loop moves
  std::vector<PlainMover> movers(static_cast<size_t>(state.range(0)));
  for (auto& m : movers) m.transform = world.CreateObject("Plain")->transform();
  for (auto _ : state) {
    const float dt = static_cast<float>(kFrame);
    for (auto& m : movers) {
      m.phase += dt;
      if (m.phase > 1.0f) m.phase -= 1.0f;
      m.transform->SetLocalPosition({m.phase, 0.0f, 0.0f});
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);

// ---- steady state: routines, scheduled calls and tweens all running --------------------

class Busy : public Behaviour {
  ENGINE_COMPONENT(Busy)
 public:
  int ticks = 0;
  int steps = 0;
  void Start() override {
    InvokeRepeating("Tick", 0.05f, 0.05f, [this] { ++ticks; });
    StartRoutine(Loop());
    StartRoutine(Fixed());
  }
  Routine Loop() {
    while (true) {
      co_await Seconds{0.1f};
      co_await NextFrame{};
      co_await RealSeconds{0.05f};
      ++steps;
      // Restarting a once-call and a short hop each round is what stations do all the time.
      Invoke("Once", 0.03f, [this] { ++ticks; });
      world()->tweens().Jump(transform(), transform()->position() + glm::vec3(0.1f, 0, 0), 2.0f, 1, 0.1f)
          .SetEase(Ease::InOutBack)
          .OnComplete([this] { ++ticks; });
      world()->tweens().DelayedCall(0.02f, [this] { ++ticks; }, true);
    }
  }
  Routine Fixed() {
    while (true) co_await NextFixedStep{};
  }
};

std::unique_ptr<World> MakeBusyWorld(int count) {
  auto world = std::make_unique<World>();
  for (int i = 0; i < count; ++i) world->CreateObject("Busy")->AddComponent<Busy>();
  return world;
}

double NanosPerFrame(World& world, int frames) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) world.Step(kFrame);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
}

void PrintSummary() {
  constexpr int kCount = 1000;
  constexpr int kFrames = 2000;
  // Best of five runs each: the least disturbed figure of either loop.
  double loop = 1e30, plain = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    auto world = MakeWorld(kCount);
    world->Step(kFrame);
    loop = std::min(loop, NanosPerFrame(*world, kFrames));

    World owner;
    std::vector<PlainMover> movers(kCount);
    for (auto& m : movers) m.transform = owner.CreateObject("Plain")->transform();
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      for (auto& m : movers) {
        m.phase += static_cast<float>(kFrame);
        if (m.phase > 1.0f) m.phase -= 1.0f;
        m.transform->SetLocalPosition({m.phase, 0.0f, 0.0f});
      }
      benchmark::ClobberMemory();
    }
    plain = std::min(plain, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kFrames);
  }
  std::printf("\nframe loop, %d behaviours: %.1f ns per behaviour per frame; plain loop: %.1f ns; ratio %.2f\n", kCount,
              loop / kCount, plain / kCount, loop / plain);

  auto busy = MakeBusyWorld(200);
  for (int i = 0; i < 600; ++i) busy->Step(kFrame);  // warm up: pools and arrays reach their size
  uint64_t before = gHeapAllocations.load();
  constexpr int kCounted = 1200;
  for (int i = 0; i < kCounted; ++i) busy->Step(kFrame);
  uint64_t allocations = gHeapAllocations.load() - before;
  std::printf("steady state, 200 behaviours with routines, scheduled calls, tweens and delayed calls: %llu allocations in %d frames (%.3f per frame)\n",
              static_cast<unsigned long long>(allocations), kCounted, static_cast<double>(allocations) / kCounted);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
