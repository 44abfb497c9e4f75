// Calls scheduled by name on game time: the frame they fire on, repeats, cancelling, and
// what happens to them when their behaviour is disabled, deactivated or destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class Host : public Behaviour {
  ENGINE_COMPONENT(Host)
};

struct Fixture {
  World world;
  Host* host = world.CreateObject("Host")->AddComponent<Host>();
  std::vector<uint64_t> frames;  // frame numbers of the calls
  std::function<void()> Note() {
    return [this] { frames.push_back(world.time().frameCount); };
  }
  void Run(int n, double dt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

TEST(Invoke, FiresOnTheFrameTheDelayRunsOutAndNotBefore) {
  struct Case {
    float delay;
    int fps;
    uint64_t frame;
  };
  // Delays that land exactly on a frame boundary are the floating-point trap: 0.1f is a bit
  // more than 0.1, and six 1/60 s frames sum to a bit less.
  const Case cases[] = {{1.0f, 60, 60}, {0.1f, 60, 6},  {0.05f, 60, 3},  {0.3f, 60, 18},
                        {0.7f, 60, 42}, {0.5f, 30, 15}, {0.3f, 50, 15},  {0.0f, 60, 1},
                        {-1.0f, 60, 1}, {0.01f, 60, 1}, {2.5f, 60, 150}, {0.017f, 60, 2}};
  for (const Case& c : cases) {
    Fixture f;
    f.host->Invoke("Go", c.delay, f.Note());
    EXPECT_TRUE(f.host->IsInvoking("Go"));
    f.Run(200, 1.0 / c.fps);
    EXPECT_EQ(f.frames, std::vector<uint64_t>{c.frame}) << "delay " << c.delay << " at " << c.fps << " fps";
    EXPECT_FALSE(f.host->IsInvoking("Go"));
  }
}

TEST(Invoke, DelayCountsFromTheFrameItWasScheduledIn) {
  Fixture f;
  f.Run(10, 1.0 / 60);
  f.host->Invoke("Go", 0.5f, f.Note());  // at t = 10/60
  f.Run(100, 1.0 / 60);
  EXPECT_EQ(f.frames, std::vector<uint64_t>{40});
}

TEST(Invoke, RepeatsFromTheFirstDelayAtTheInterval) {
  struct Case {
    float first, interval;
    int fps, frames;
    std::vector<uint64_t> expected;
  };
  const Case cases[] = {
      {0.0f, 0.25f, 60, 61, {1, 15, 30, 45, 60}},
      {1.0f, 1.0f, 60, 200, {60, 120, 180}},
      {0.5f, 0.1f, 60, 61, {30, 36, 42, 48, 54, 60}},
      {0.0f, 0.05f, 30, 10, {1, 2, 3, 5, 6, 8, 9}},  // crossings of 0.05 s multiples at 1/30 s
      {0.0f, 0.0f, 60, 3, {1, 2, 3}},                // no interval: once per frame, never spins
      {0.2f, 0.1f, 60, 1200, {}},                    // filled in below: no drift over 20 s
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> expected = c.expected;
    if (expected.empty())
      for (uint64_t frame = 12; frame <= 1200; frame += 6) expected.push_back(frame);
    Fixture f;
    f.host->InvokeRepeating("Tick", c.first, c.interval, f.Note());
    f.Run(c.frames, 1.0 / c.fps);
    EXPECT_EQ(f.frames, expected) << "first " << c.first << " every " << c.interval << " at " << c.fps << " fps";
    EXPECT_TRUE(f.host->IsInvoking("Tick"));
  }
}

// How many times a repeat ran in each frame, frame by frame from the first.
std::vector<int> RunsPerFrame(const std::vector<uint64_t>& frames, uint64_t lastFrame) {
  std::vector<int> runs(lastFrame, 0);
  for (uint64_t f : frames) ++runs.at(f - 1);
  return runs;
}

TEST(Invoke, ARepeatShorterThanAFrameCatchesUpWithinTheFrame) {
  struct Case {
    const char* what;
    float first, interval;
    std::vector<int> perFrame;  // at 60 fps
  };
  const Case cases[] = {
      // A pile of 12 notes collected in 0.1 s: the twelfth note is paid in the sixth frame.
      {"twelve in a tenth of a second", 0.1f / 12.0f, 0.1f / 12.0f, {2, 2, 2, 2, 2, 2}},
      // A zone's pay-in step: 0.01 s, then every 0.0009 s (0.0163 is the last in frame 1).
      {"0.0009 s after 0.01 s", 0.01f, 0.0009f, {8, 18, 19}},
      {"0.001 s after 0.1 s", 0.1f, 0.001f, {0, 0, 0, 0, 0, 1, 16, 17, 17, 16}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.host->InvokeRepeating("Tick", c.first, c.interval, f.Note());
    f.Run(static_cast<int>(c.perFrame.size()), 1.0 / 60);
    EXPECT_EQ(RunsPerFrame(f.frames, c.perFrame.size()), c.perFrame) << c.what;
  }
}

TEST(Invoke, ALongFrameRunsARepeatOncePerIntervalItSpanned) {
  Fixture f;
  f.host->InvokeRepeating("Tick", 0.0f, 0.1f, f.Note());
  f.world.Step(1.0 / 60);
  f.world.Step(0.3);  // 0.1, 0.2 and 0.3 fall in this frame
  f.world.Step(1.0 / 60);
  f.world.Step(0.1);
  EXPECT_EQ(f.frames, (std::vector<uint64_t>{1, 2, 2, 2, 4}));
}

TEST(Invoke, CatchingUpInterleavesWithTheOtherCallsByDueTime) {
  Fixture f;
  Host* other = f.world.CreateObject("Other")->AddComponent<Host>();
  std::string order;
  auto note = [&](char c) { return [&order, c] { order += c; }; };
  f.host->InvokeRepeating("A", 0.0f, 0.005f, note('A'));  // 0, 0.005, 0.010, 0.015
  other->Invoke("B", 0.012f, note('B'));
  other->InvokeRepeating("C", 0.003f, 0.01f, note('C'));  // 0.003, 0.013
  f.host->Invoke("D", 0.01f, note('D'));                  // due with A's third: scheduled after it
  f.world.Step(1.0 / 60);
  EXPECT_EQ(order, "ACAADBCA");
}

TEST(Invoke, CancellingFromInsideStopsTheCatchUpAtOnce) {
  Fixture f;
  Host* other = f.world.CreateObject("Other")->AddComponent<Host>();
  int own = 0, victim = 0, rearmed = 0;
  f.host->InvokeRepeating("Own", 0.0f, 0.001f, [&] {
    if (++own == 3) f.host->CancelInvoke("Own");
  });
  other->InvokeRepeating("Victim", 0.0004f, 0.001f, [&] { ++victim; });
  f.host->InvokeRepeating("Killer", 0.0025f, 0.001f, [&] {
    other->CancelInvoke();  // between the victim's third and fourth run
    f.host->CancelInvoke("Killer");
    // Scheduled again from inside, under the name it had: the new repeat starts next frame.
    f.host->InvokeRepeating("Killer", 0.0f, 0.001f, [&] { ++rearmed; });
  });
  f.world.Step(1.0 / 60);
  EXPECT_EQ(own, 3) << "seventeen fit in the frame, the third cancelled the rest";
  EXPECT_EQ(victim, 3);
  EXPECT_EQ(rearmed, 0);
  EXPECT_FALSE(f.host->IsInvoking("Own"));
  EXPECT_FALSE(other->IsInvoking());
  EXPECT_TRUE(f.host->IsInvoking("Killer"));
  f.world.Step(1.0 / 60);
  EXPECT_EQ(rearmed, 17) << "from the previous frame's time to this one's, 0.001 s apart";
  EXPECT_EQ(own, 3);
  EXPECT_EQ(victim, 3);
  EXPECT_EQ(f.world.scheduler().Count(), 1u);
}

TEST(Invoke, AnIntervalTooSmallToMeanAnythingIsBoundedPerFrame) {
  Fixture f;
  int runs = 0;
  f.host->InvokeRepeating("Tick", 0.0f, 1e-9f, [&] { ++runs; });
  f.world.Step(1.0 / 60);
  EXPECT_EQ(runs, Scheduler::kMaxRunsPerFrame);
  f.world.Step(1.0 / 60);
  EXPECT_EQ(runs, 2 * Scheduler::kMaxRunsPerFrame) << "the missed runs are dropped, the repeat goes on";
}

TEST(Invoke, CancelByNameOrAllAndIsInvoking) {
  Fixture f;
  Host* other = f.world.CreateObject("Other")->AddComponent<Host>();
  std::vector<std::string> calls;
  auto note = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
  f.host->Invoke("A", 0.1f, note("host.A"));
  f.host->InvokeRepeating("A", 0.1f, 0.1f, note("host.A.repeat"));
  f.host->Invoke("B", 0.1f, note("host.B"));
  other->Invoke("A", 0.1f, note("other.A"));
  f.host->CancelInvoke("A");  // both of the host's "A", nothing else
  EXPECT_FALSE(f.host->IsInvoking("A"));
  EXPECT_TRUE(f.host->IsInvoking("B"));
  EXPECT_TRUE(f.host->IsInvoking());
  EXPECT_TRUE(other->IsInvoking("A"));
  f.Run(10, 1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"host.B", "other.A"}));

  calls.clear();
  f.host->Invoke("C", 0.1f, note("host.C"));
  f.host->InvokeRepeating("D", 0.0f, 0.1f, note("host.D"));
  other->Invoke("C", 0.1f, note("other.C"));
  f.host->CancelInvoke();
  EXPECT_FALSE(f.host->IsInvoking());
  EXPECT_FALSE(f.host->IsInvoking("D"));
  f.Run(10, 1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"other.C"}));
  EXPECT_EQ(f.world.scheduler().Count(), 0u);
}

TEST(Invoke, CallsDueTogetherRunInTheOrderTheyWereScheduledEvenInReusedSlots) {
  Fixture f;
  std::string order;
  auto note = [&](char c) { return [&order, c] { order += c; }; };
  f.host->Invoke("A", 0.1f, note('A'));
  f.host->Invoke("B", 0.1f, note('B'));
  f.host->Invoke("C", 0.1f, note('C'));
  f.host->CancelInvoke("A");             // frees the first slot
  f.host->Invoke("D", 0.1f, note('D'));  // likely reuses it, but was scheduled last
  f.host->Invoke("E", 0.05f, note('E'));
  f.Run(6, 1.0 / 60);
  EXPECT_EQ(order, "EBCD");
}

TEST(Invoke, ARepeatingCallCancellingItselfOrReschedulingFromInside) {
  Fixture f;
  int runs = 0;
  f.host->InvokeRepeating("Tick", 0.0f, 0.0f, [&] {
    if (++runs == 3) f.host->CancelInvoke("Tick");
  });
  f.Run(10, 1.0 / 60);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(f.host->IsInvoking("Tick"));

  // A call that schedules more (growing the table under itself) and re-arms its own name.
  int chained = 0;
  std::function<void()> rearm = [&] {
    ++chained;
    for (int i = 0; i < 40; ++i) f.host->Invoke("Filler" + std::to_string(i), 100.0f, [] {});
    f.host->Invoke("Chain", 0.0f, rearm);
  };
  f.host->InvokeRepeating("Grow", 0.0f, 1.0f, [&] {
    for (int i = 0; i < 40; ++i) f.host->Invoke("More" + std::to_string(i + runs * 100), 100.0f, [] {});
    ++runs;
  });
  f.host->Invoke("Chain", 0.0f, rearm);
  f.Run(3, 1.0 / 60);
  EXPECT_EQ(chained, 3) << "a call scheduled from a call waits for the next frame";
  EXPECT_EQ(runs, 4);
}

TEST(Invoke, OutlivesDisablingAndDeactivationButNotDestruction) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> act;
    bool fires;
  };
  const Case cases[] = {
      {"disabled", [](Fixture& f) { f.host->SetEnabled(false); }, true},
      {"deactivated", [](Fixture& f) { f.host->gameObject()->SetActive(false); }, true},
      {"component destroyed", [](Fixture& f) { f.world.Destroy(f.host); }, false},
      {"object destroyed", [](Fixture& f) { f.world.Destroy(f.host->gameObject()); }, false},
      {"parent destroyed",
       [](Fixture& f) {
         GameObject* parent = f.world.CreateObject("Parent");
         f.host->transform()->SetParent(parent->transform());
         f.world.Destroy(parent);
       },
       false},
  };
  for (const Case& c : cases) {
    Fixture f;
    bool fired = false;
    f.host->Invoke("Later", 0.5f, [&] { fired = true; });
    f.host->InvokeRepeating("Often", 0.0f, 0.1f, [] {});
    f.Run(5, 1.0 / 60);
    c.act(f);
    f.Run(60, 1.0 / 60);
    EXPECT_EQ(fired, c.fires) << c.what;
    EXPECT_EQ(f.world.scheduler().Count(), c.fires ? 1u : 0u) << c.what << ": the repeat is dropped with its owner";
  }
}

TEST(Invoke, TimeScaleZeroFreezesScheduledCalls) {
  Fixture f;
  f.host->Invoke("Go", 0.5f, f.Note());
  f.Run(15, 1.0 / 60);  // 0.25 s
  f.world.SetTimeScale(0.0f);
  f.Run(600, 1.0 / 60);
  EXPECT_TRUE(f.frames.empty());
  f.world.SetTimeScale(2.0f);  // the remaining 0.25 s in 7.5 frames
  f.Run(10, 1.0 / 60);
  EXPECT_EQ(f.frames, std::vector<uint64_t>{623});
}

TEST(Invoke, WithoutAWorldNothingIsScheduled) {
  ObjectTree prefab;
  Host* templ = prefab.Create("Template")->AddComponent<Host>();
  bool fired = false;
  templ->Invoke("Go", 0.0f, [&] { fired = true; });
  EXPECT_FALSE(templ->IsInvoking("Go"));
  EXPECT_FALSE(fired);
}

}  // namespace
