// Cost of one fixed step with walkers crossing trigger zones: kinematic walkers (customers,
// workers) moved along circles by their objects, 50 static trigger zones on a grid, one
// velocity-driven player, and a behaviour on every object that hears its reports. Heap
// allocations per step in steady state are counted by replacing the global allocator in
// this program (Box2D's own pools grow with malloc and are not in the count).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace {

using namespace engine;
constexpr double kStep = 0.02;
constexpr int kZones = 50;

// What a station's handler costs at least: it looks at the other side's tag.
class Ears : public Behaviour {
  ENGINE_COMPONENT(Ears)
 public:
  static inline uint64_t enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter(Collider& c) override { enters += c.CompareTag("Customer"); }
  void OnTriggerStay(Collider& c) override { stays += c.CompareTag("Customer"); }
  void OnTriggerExit(Collider& c) override { exits += c.CompareTag("Customer"); }
};

// Walks a circle, as an agent-driven walker would move its object each fixed step.
class CircleWalk : public Behaviour {
  ENGINE_COMPONENT(CircleWalk)
 public:
  glm::vec2 centre{0.0f};
  float radius = 5.0f, speed = 1.0f, angle = 0.0f;
  void FixedUpdate() override {
    angle += speed * world()->time().fixedDeltaTime / radius;
    transform()->SetPosition({centre.x + radius * std::cos(angle), 0.0f, centre.y + radius * std::sin(angle)});
  }
};

class Steer : public Behaviour {
  ENGINE_COMPONENT(Steer)
 public:
  float t = 0.0f;
  void FixedUpdate() override {
    t += world()->time().fixedDeltaTime;
    GetComponent<Rigidbody>()->SetVelocity({6.0f * std::cos(t * 0.3f), 0.0f, 6.0f * std::sin(t * 0.5f)});
  }
};

std::unique_ptr<World> MakeShop(int walkers) {
  auto world = std::make_unique<World>(WorldConfig{7, static_cast<float>(kStep), 8});
  world->AddModule(std::make_unique<PhysicsWorld>());
  Random& random = world->random();
  // Zones 3 x 3 on a 10 x 5 grid, 8 apart: the floor of a few shops.
  for (int i = 0; i < kZones; ++i) {
    GameObject* zone = world->CreateObject("Zone");
    zone->SetTag("Zone");
    zone->transform()->SetPosition({static_cast<float>(i % 10) * 8.0f, 0.0f, static_cast<float>(i / 10) * 8.0f});
    auto* c = zone->AddComponent<Collider>();
    c->size = {3.0f, 1.0f, 3.0f};
    c->isTrigger = true;
    zone->AddComponent<Ears>();
  }
  for (int i = 0; i < walkers; ++i) {
    GameObject* w = world->CreateObject("Walker");
    w->SetTag("Customer");
    w->AddComponent<Rigidbody>()->isKinematic = true;
    w->AddComponent<Collider>()->shape = ColliderShape::Circle;
    auto* walk = w->AddComponent<CircleWalk>();
    walk->centre = {random.Range(0.0f, 72.0f), random.Range(0.0f, 32.0f)};
    walk->radius = random.Range(3.0f, 12.0f);
    walk->speed = random.Range(1.0f, 3.5f);
    walk->angle = random.Range(0.0f, 6.28f);
    w->AddComponent<Ears>();
  }
  GameObject* player = world->CreateObject("Player");
  player->SetTag("Player");
  player->AddComponent<Rigidbody>();
  player->AddComponent<Collider>()->shape = ColliderShape::Circle;
  player->AddComponent<Steer>();
  player->AddComponent<Ears>();
  return world;
}

void BM_PhysicsFixedStep(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  std::unique_ptr<World> world = MakeShop(walkers);
  PhysicsWorld* physics = world->GetModule<PhysicsWorld>();
  for (int i = 0; i < 500; ++i) world->Step(kStep);  // warm: pools and buffers at size

  const uint64_t steps0 = physics->stepCount(), allocs0 = gHeapAllocations.load();
  const uint64_t enters0 = Ears::enters;
  size_t pairs = 0;
  for (auto _ : state) {
    world->Step(kStep);
    pairs += physics->touchingPairCount();
  }
  const double steps = static_cast<double>(physics->stepCount() - steps0);
  state.counters["bodies"] = walkers + 1;
  state.counters["allocs_per_step"] = static_cast<double>(gHeapAllocations.load() - allocs0) / steps;
  state.counters["pairs"] = static_cast<double>(pairs) / steps;
  state.counters["enters_per_step"] = static_cast<double>(Ears::enters - enters0) / steps;
}
BENCHMARK(BM_PhysicsFixedStep)->Arg(50)->Arg(150)->Arg(450)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
