// A running game allocates nothing per frame once warm: behaviours with every per-frame
// callback, repeating (also faster than the frame) and re-armed scheduled calls, routines on
// each kind of wait, transform reads and animator changes. Counts global operator new (this
// test binary replaces it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

using namespace engine;

namespace {

class Busy : public Behaviour {
  ENGINE_COMPONENT(Busy)
 public:
  int ticks = 0;
  Animator* animator = nullptr;
  void Start() override {
    animator = GetComponent<Animator>();
    InvokeRepeating("Tick", 0.0f, 0.1f, [this] { ++ticks; });
    InvokeRepeating("Fast", 0.0f, 0.004f, [this] { ++ticks; });  // four or five a frame
    Invoke("Pulse", 0.05f, [this] { Pulse(); });
    StartRoutine(Loop());
  }
  void FixedUpdate() override { transform()->Translate({0.0f, 0.0f, 0.001f}); }
  void Update() override {
    Transform* t = transform();
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(0.01f, glm::vec3(0, 1, 0)));
    animator->SetFloat("Speed", static_cast<float>(world()->time().frameCount % 7));
    animator->SetBool("Run", world()->time().frameCount % 20 < 10);
  }
  void LateUpdate() override { (void)transform()->forward(); }
  void Pulse() {
    ++ticks;
    Invoke("Pulse", 0.05f, [this] { Pulse(); });  // re-armed every time it fires
  }
  Routine Loop() {
    while (true) {
      co_await Seconds{0.05f};
      co_await NextFrame{};
      co_await NextFixedStep{};
      co_await RealSeconds{0.02f};
      ++ticks;
    }
  }
};

// A pooled object: shown and hidden all the time, restarting its routine when shown.
class Pooled : public Behaviour {
  ENGINE_COMPONENT(Pooled)
 public:
  int blinks = 0;
  void OnEnable() override { StartRoutine(Blink()); }
  Routine Blink() {
    while (true) {
      co_await NextFrame{};
      ++blinks;
    }
  }
};

TEST(FrameAllocation, SteadyStateStepAllocatesNothing) {
  World world;
  Transform* parent = world.CreateObject("Parent")->transform();
  std::vector<Busy*> busy;
  for (int i = 0; i < 64; ++i) {
    GameObject* go = world.CreateObject("Walker", i % 2 ? parent : nullptr);
    go->AddComponent<Animator>();
    busy.push_back(go->AddComponent<Busy>());
  }
  std::vector<GameObject*> pool;
  for (int i = 0; i < 16; ++i) {
    pool.push_back(world.CreateObject("Pooled", parent));
    pool.back()->AddComponent<Pooled>();
  }
  auto frame = [&](int i) {
    for (size_t k = 0; k < pool.size(); ++k) pool[k]->SetActive((i + static_cast<int>(k)) % 3 != 0);
    world.Step(1.0 / 60);
  };
  // Warm up: pools and lists reach their working size (the animator logs fill up too).
  for (int i = 0; i < 600; ++i) frame(i);

  long before = gHeapAllocations.load();
  for (int i = 0; i < 600; ++i) {
    frame(i);
    if (i % 100 == 0) parent->Translate({0.1f, 0.0f, 0.0f});
  }
  long allocations = gHeapAllocations.load() - before;
  EXPECT_EQ(allocations, 0) << "over 600 frames";
  // The counter sees ordinary allocations (so a zero above means something).
  before = gHeapAllocations.load();
  std::vector<int> probe(16);
  EXPECT_GT(gHeapAllocations.load(), before);
  // And creating an object is seen.
  before = gHeapAllocations.load();
  world.CreateObject("Late");
  EXPECT_GT(gHeapAllocations.load(), before);
  for (Busy* b : busy) EXPECT_GT(b->ticks, 100);
  for (GameObject* go : pool) EXPECT_GT(go->GetComponent<Pooled>()->blinks, 100);
}

}  // namespace
