// Navigation costs on a shop-sized floor (60 x 60 m, a few dozen obstacles, two inner
// walls with doors): the crowd's fixed step with 50, 150 and 450 agents walking between
// random points (and how that grows), standing agents, and the navmesh build, uncached
// and from the cache. Heap allocations per step are counted by replacing the global
// allocator in this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace {

using namespace engine;
constexpr float kStep = 0.02f;  // one frame of this length is exactly one fixed step

void AddBox(World& world, const glm::vec3& foot, const glm::vec3& size, float yaw = 0) {
  GameObject* go = world.CreateObject("Obstacle");
  go->transform()->SetPosition(foot + glm::vec3(0, size.y * 0.5f, 0));
  go->transform()->SetEulerAngles({0, yaw, 0});
  go->AddComponent<NavMeshObstacle>()->size = size;
}

// 36 racks, 6 counters, 8 pillars and two inner walls with 3 m doors: 54 obstacles on
// a 60 x 60 m floor, centred on x = `x0`.
void BuildShop(World& world, float x0 = 0) {
  GameObject* floor = world.CreateObject("Floor");
  floor->transform()->SetPosition({x0, 0, 0});
  floor->AddComponent<NavMeshSurface>()->size = {60, 60};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) AddBox(world, {x0 - 23.0f + 9.2f * c, 0, -24.0f + 9.0f * r}, {4, 2, 0.8f});
  for (int i = 0; i < 6; ++i) AddBox(world, {x0 - 25.0f + 10.0f * i, 0, 27}, {3, 1.1f, 1.2f}, 15.0f * i);
  for (int i = 0; i < 8; ++i) {
    GameObject* go = world.CreateObject("Pillar");
    go->transform()->SetPosition({x0 - 26.0f + 7.5f * i, 1.5f, -28.5f + (i % 2) * 4.0f});
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->shape = ObstacleShape::Circle;
    o->radius = 0.5f;
    o->size = {1, 3, 1};
  }
  // Walls along x = -9.5 and x = 9.5 between the rack columns, each with two doors.
  for (float x : {x0 - 9.5f, x0 + 9.5f}) {
    AddBox(world, {x, 0, -21}, {0.3f, 2.5f, 18});
    AddBox(world, {x, 0, 4.5f}, {0.3f, 2.5f, 27});
    AddBox(world, {x, 0, 26}, {0.3f, 2.5f, 10});
  }
}

// Shops side by side along x, their floors touching, so walkers cross from one to the next.
void BuildShops(World& world, int shops) {
  for (int i = 0; i < shops; ++i) BuildShop(world, 60.0f * static_cast<float>(i) - 30.0f * static_cast<float>(shops - 1));
}

// `count` random points on the mesh of each shop, shop by shop.
std::vector<glm::vec3> MeshPoints(Navigation& nav, Random& random, int count, int shops) {
  std::vector<glm::vec3> points;
  for (int shop = 0; shop < shops; ++shop) {
    const float x0 = 60.0f * static_cast<float>(shop) - 30.0f * static_cast<float>(shops - 1);
    for (int n = 0; n < count;) {
      glm::vec3 hit;
      if (nav.SamplePosition({x0 + random.Range(-29.0f, 29.0f), 0, random.Range(-29.0f, 29.0f)}, 0.5f, hit)) {
        points.push_back(hit);
        ++n;
      }
    }
  }
  return points;
}

// Walks to a random point of its shop, and on arrival (or a refused path) to another: a
// customer that never stops shopping.
class Wanderer : public Behaviour {
  ENGINE_COMPONENT(Wanderer)
 public:
  const std::vector<glm::vec3>* points = nullptr;
  int first = 0, count = 0;  // its shop's points
  NavMeshAgent* agent = nullptr;
  bool standStill = false;
  void Update() override {
    if (agent->pathPending()) return;
    const bool arrived = agent->hasPath() && agent->velocity() == glm::vec3(0.0f) &&
                         agent->remainingDistance() <= std::max(agent->stoppingDistance, 0.05f);
    if (standStill ? agent->hasPath() : (agent->hasPath() && !arrived)) return;
    const int i = first + world()->random().Range(0, count);
    agent->SetDestination(standStill ? agent->transform()->position() : (*points)[i]);
  }
};

struct Crowd {
  std::unique_ptr<World> world;
  Navigation* nav = nullptr;
  std::vector<glm::vec3> points;
};

Crowd MakeCrowd(int agents, AvoidanceQuality quality, bool standing, int shops = 1) {
  Crowd c;
  WorldConfig config;
  config.seed = 7;
  config.fixedDeltaTime = kStep;
  c.world = std::make_unique<World>(config);
  c.nav = c.world->AddModule(std::make_unique<Navigation>());
  BuildShops(*c.world, shops);
  c.nav->Build(*c.world);
  Random random(11);
  constexpr int kPointsPerShop = 1024;
  c.points = MeshPoints(*c.nav, random, kPointsPerShop, shops);
  for (int i = 0; i < agents; ++i) {
    const int shop = i % shops;
    GameObject* go = c.world->CreateObject("Walker");
    go->transform()->SetPosition(c.points[static_cast<size_t>(shop * kPointsPerShop + (i / shops) % kPointsPerShop)]);
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->avoidance = quality;
    agent->stoppingDistance = 0.3f;
    auto* w = go->AddComponent<Wanderer>();
    w->points = &c.points;
    w->first = shop * kPointsPerShop;
    w->count = kPointsPerShop;
    w->agent = agent;
    w->standStill = standing;
  }
  // Five seconds to spread out and reach a steady mix of long and short walks.
  for (int i = 0; i < 250; ++i) c.world->Step(kStep);
  return c;
}

void BM_CrowdStep(benchmark::State& state) {
  Crowd c = MakeCrowd(static_cast<int>(state.range(0)), static_cast<AvoidanceQuality>(state.range(1)), false);
  for (auto _ : state) c.world->Step(kStep);
  state.counters["agents"] = static_cast<double>(state.range(0));
  state.counters["us_per_agent"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStep)
    ->ArgNames({"agents", "avoidance"})
    ->Args({50, 1})
    ->Args({150, 1})
    ->Args({450, 1})
    ->Args({150, 0})
    ->Args({150, 2})
    ->Args({150, 4})
    ->Unit(benchmark::kMicrosecond);

// The same agents per shop (75) in one, two and six shops: the growth with the number of
// walkers at the density a full game has.
void BM_CrowdStepPerShop(benchmark::State& state) {
  const int shops = static_cast<int>(state.range(0));
  Crowd c = MakeCrowd(75 * shops, AvoidanceQuality::Low, false, shops);
  for (auto _ : state) c.world->Step(kStep);
  state.counters["agents"] = 75.0 * shops;
  state.counters["us_per_agent"] = benchmark::Counter(75.0 * shops * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStepPerShop)->ArgName("shops")->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_CrowdStanding(benchmark::State& state) {
  Crowd c = MakeCrowd(static_cast<int>(state.range(0)), AvoidanceQuality::Low, true);
  for (auto _ : state) c.world->Step(kStep);
  state.counters["agents"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CrowdStanding)->Arg(150)->Arg(450)->Unit(benchmark::kMicrosecond);

std::string BenchCacheDir() {
  return (std::filesystem::temp_directory_path() / ("shopstack-nav-bench-" + std::to_string(getpid()))).string();
}

void BM_NavBuild(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const std::string dir = cached ? BenchCacheDir() : std::string();
  if (cached) {  // one build to fill the cache
    World world;
    auto* nav = world.AddModule(std::make_unique<Navigation>(dir));
    BuildShop(world);
    nav->Build(world);
  }
  int polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    auto* nav = world->AddModule(std::make_unique<Navigation>(dir));
    BuildShop(*world);
    state.ResumeTiming();
    nav->Build(*world);
    state.PauseTiming();
    if (cached && !nav->lastBuild().fromCache) state.SkipWithError("the cache was not used");
    polygons = nav->lastBuild().polygons;
    world.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = polygons;
  if (cached) std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavBuild)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Best of three runs of 500 steps; `allocations` counts the heap allocations of all of them.
double MicrosPerStep(int agents, int shops = 1, uint64_t* allocations = nullptr) {
  Crowd c = MakeCrowd(agents, AvoidanceQuality::Low, false, shops);
  constexpr int kSteps = 500;
  double best = 1e30;
  const uint64_t before = gHeapAllocations.load();
  for (int rep = 0; rep < 3; ++rep) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) c.world->Step(kStep);
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                              kSteps);
  }
  if (allocations) *allocations = gHeapAllocations.load() - before;
  return best;
}

void PrintSummary() {
  uint64_t allocations = 0;
  const double a = MicrosPerStep(50), b = MicrosPerStep(150), c = MicrosPerStep(450, 1, &allocations);
  std::printf("\ncrowd step, walking agents, low avoidance, one shop: 50: %.0f us, 150: %.0f us, 450: %.0f us\n", a, b,
              c);
  std::printf("growth 50 -> 450 agents (x9) in one shop (density x9): time x%.2f; per agent %.2f us -> %.2f us (x%.2f)\n",
              c / a, a / 50, c / 450, (c / 450) / (a / 50));
  std::printf("heap allocations in 1500 steps of 450 walking agents (paths asked for all along): %llu\n",
              static_cast<unsigned long long>(allocations));
  const double one = MicrosPerStep(75, 1), six = MicrosPerStep(450, 6);
  std::printf("growth 75 -> 450 agents (x6) at 75 per shop: time x%.2f; per agent %.2f us -> %.2f us (x%.2f)\n",
              six / one, one / 75, six / 450, (six / 450) / (one / 75));
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
