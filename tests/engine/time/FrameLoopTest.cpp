// The frame: the order of its phases, how many fixed steps a frame holds, and how the
// clocks treat time scale, stalls and the per-frame step limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

class PhaseProbe : public Behaviour {
  ENGINE_COMPONENT(PhaseProbe)
 public:
  Log* log = nullptr;
  std::vector<float> fixedDeltas, updateDeltas;
  GameObject* victim = nullptr;  // destroyed from Update
  void Start() override { log->push_back("start"); }
  void FixedUpdate() override {
    log->push_back("fixed");
    fixedDeltas.push_back(world()->time().deltaTime);
    EXPECT_TRUE(world()->time().inFixedStep);
  }
  void Update() override {
    log->push_back("update");
    updateDeltas.push_back(world()->time().deltaTime);
    EXPECT_FALSE(world()->time().inFixedStep);
    if (victim) world()->Destroy(victim);
    victim = nullptr;
  }
  void LateUpdate() override { log->push_back("late"); }
  void OnDestroy() override { log->push_back("destroy"); }
  Routine EachFrame() {
    while (true) {
      co_await NextFrame{};
      log->push_back("routine");
    }
  }
  Routine EachFixedStep() {
    while (true) {
      co_await NextFixedStep{};
      log->push_back("fixedRoutine");
    }
  }
};

class PhaseModule : public WorldModule {
 public:
  explicit PhaseModule(Log* l) : log(l) {}
  Log* log;
  void BeginFrame(World&) override { log->push_back("begin"); }
  void FixedStep(World&, float) override { log->push_back("physics"); }
  void EndFrame(World&) override { log->push_back("end"); }
};

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
  Log log;
  World world;
  world.AddModule(std::make_unique<PhaseModule>(&log));
  GameObject* go = world.CreateObject("Probe");
  auto* probe = go->AddComponent<PhaseProbe>();
  probe->log = &log;
  GameObject* victim = world.CreateObject("Victim");
  victim->AddComponent<PhaseProbe>()->log = &log;
  probe->StartRoutine(probe->EachFrame());
  probe->StartRoutine(probe->EachFixedStep());
  world.Step(0.01);  // starts; no fixed step yet
  EXPECT_EQ(log, (Log{"begin", "start", "start", "update", "update", "routine", "late", "late", "end"}));

  log.clear();
  probe->victim = victim;
  probe->InvokeRepeating("Invoke", 0.0f, 0.0f, [&] { log.push_back("invoke"); });
  world.tweens().DelayedCall(0.0f, [&] { log.push_back("tween"); });
  world.Step(0.03);  // the 0.01 left over plus 0.03: two fixed steps
  // The victim's probe also logs; both probes run each per-behaviour phase in wake order.
  EXPECT_EQ(log, (Log{"begin", "fixed", "fixed", "fixedRoutine", "physics",  // fixed step 1
                      "fixed", "fixed", "fixedRoutine", "physics",           // fixed step 2
                      "update", "update", "invoke", "routine", "tween", "late", "late", "destroy", "end"}));
  EXPECT_EQ(probe->fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
  EXPECT_EQ(probe->updateDeltas, (std::vector<float>{0.01f, 0.03f}));
}

TEST(FrameLoop, FixedStepsPerSimulatedTime) {
  struct Case {
    double frame;
    float timeScale;
    int frames;
    uint64_t steps;
  };
  const Case cases[] = {
      {1.0 / 60, 1.0f, 60, 50}, {1.0 / 60, 1.0f, 6000, 5000},  // no drift over 100 s
      {1.0 / 60, 0.5f, 60, 25}, {1.0 / 30, 1.0f, 30, 50},     {0.02, 1.0f, 50, 50},      {0.1, 1.0f, 10, 50},
      {1.0 / 60, 0.0f, 60, 0},  {1.0 / 144, 1.0f, 144, 50},   {1.0 / 60, 2.0f, 60, 100},
  };
  for (const Case& c : cases) {
    World world;
    world.SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
    EXPECT_EQ(world.time().fixedStepCount, c.steps)
        << c.frames << " frames of " << c.frame << " at scale " << c.timeScale;
    EXPECT_NEAR(world.time().fixedTime, 0.02 * static_cast<double>(c.steps), 1e-9);
    EXPECT_NEAR(world.time().time, c.frame * c.frames * c.timeScale, 1e-9);
    EXPECT_NEAR(world.time().unscaledTime, c.frame * c.frames, 1e-9);
    EXPECT_EQ(world.time().frameCount, static_cast<uint64_t>(c.frames));
  }
}

TEST(FrameLoop, AStallIsCappedAndTheStepLimitDropsTheRest) {
  struct Case {
    float maximumDeltaTime;
    int maxSteps;
    double stall;
    uint64_t stepsInStall;
    double gameTime;
    uint64_t stepsAfterNextFrame;  // after one more frame of 0.01 s
  };
  const Case cases[] = {
      {0.3333f, 8, 5.0, 8, 0.3333, 8},     // capped to 0.3333 s = 16.7 steps, limited to 8, rest dropped
      {0.3333f, 20, 5.0, 16, 0.3333, 17},  // capped only: 0.0133 s carried
      {1.0f, 3, 0.1, 3, 0.1, 3},           // five steps due, three run, two dropped
      {0.1f, 8, 0.05, 2, 0.05, 3},         // under both limits: half a step carried
  };
  for (const Case& c : cases) {
    WorldConfig config;
    config.maxFixedStepsPerFrame = c.maxSteps;
    World world(config);
    world.time().maximumDeltaTime = c.maximumDeltaTime;
    world.Step(c.stall);
    EXPECT_EQ(world.time().fixedStepCount, c.stepsInStall) << c.stall << " s, limit " << c.maxSteps;
    EXPECT_NEAR(world.time().time, c.gameTime, 1e-6);
    EXPECT_NEAR(world.time().deltaTime, c.gameTime, 1e-6);
    EXPECT_NEAR(world.time().unscaledTime, c.stall, 1e-9) << "real time is not capped";
    // What the limit dropped does not come back; what was merely left over does.
    world.Step(0.01);
    EXPECT_EQ(world.time().fixedStepCount, c.stepsAfterNextFrame) << c.stall;
  }
}

TEST(FrameLoop, BadFrameTimesAreContained) {
  World world;
  for (double bad : {-1.0, std::nan(""), 0.0}) world.Step(bad);
  EXPECT_EQ(world.time().time, 0.0);
  EXPECT_EQ(world.time().frameCount, 3u);
  world.Step(std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isfinite(world.time().unscaledTime));
  EXPECT_TRUE(std::isfinite(world.time().time));
  world.SetTimeScale(std::nanf(""));
  EXPECT_EQ(world.time().timeScale, 0.0f);
  world.SetTimeScale(-2.0f);
  EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST(FrameLoop, CurrentWorldSurvivesWorldsDroppedInAnyOrder) {
  auto* a = new World;
  auto* b = new World;
  EXPECT_EQ(World::Current(), b);
  delete a;  // not the current one
  EXPECT_EQ(World::Current(), b);
  a = new World;
  b->Step(0.01);
  EXPECT_EQ(World::Current(), b) << "the stepping world";
  delete b;
  EXPECT_EQ(World::Current(), a) << "the survivor, not a dangling pointer";
  delete a;
  EXPECT_EQ(World::Current(), nullptr);
}

}  // namespace
