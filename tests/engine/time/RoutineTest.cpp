// Routines: when each kind of wait resumes, nesting, stopping from outside and inside, and
// ending with the object (no resume after; AddressSanitizer checks the frames).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// At 60 frames a second a wait in seconds turns into a frame number by multiplying by 60: 0.1 s is
// frame 6 and 1 s is frame 60.
constexpr double kFrame = 1.0 / 60;

// Counts live routine frames through a local whose destructor runs when the frame goes.
struct FrameGuard {
  // Points into the Runner, so the Runner has to outlive its routine frames: the destructor writes
  // through this pointer when a frame is freed.
  int* live;
  explicit FrameGuard(int* l) : live(l) { ++*live; }
  ~FrameGuard() { --*live; }
  // A copy would count down twice for one count up and hide a leaked frame.
  FrameGuard(const FrameGuard&) = delete;
};

// The routines below write what they did and on which frame to `log`, and the tests compare the
// whole log. That pins both the order of resumes and their timing.
class Runner : public Behaviour {
  ENGINE_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  int liveFrames = 0;
  std::function<void(Runner&)> onUpdate;
  // Filled in by the test after StartRoutine returns. By then the routine has already run to its
  // first wait, so a routine may read this only after a co_await.
  RoutineHandle self;

  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  // The frame count is 0 until the first Step, so "x@0" means the code ran inside StartRoutine,
  // before any frame.
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(world()->time().frameCount)); }

  // One wait of each kind in turn, noting the frame it resumed on.
  template <class Wait>
  Routine WaitOnce(Wait wait, std::string name) {
    // Sits in the coroutine frame, so it counts down both when the routine finishes and when it is
    // stopped while suspended. `name` is taken by value for a like reason: the caller's temporary
    // is gone by the time the wait ends.
    FrameGuard guard(&liveFrames);
    co_await wait;
    Note(name);
  }
  Routine Frames(int n) {
    FrameGuard guard(&liveFrames);
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      Note("frame");
    }
  }
  Routine FixedSteps(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFixedStep{};
      // Records the step number as well as the frame, and whether the resume really happened
      // inside a fixed step rather than later in the frame.
      Note((world()->time().inFixedStep ? "fixed#" : "notfixed#") + std::to_string(world()->time().fixedStepCount));
    }
  }
  Routine Child(std::string name) {
    FrameGuard guard(&liveFrames);
    Note(name + ".begin");
    co_await NextFrame{};
    Note(name + ".end");
  }
  Routine Parent() {
    FrameGuard guard(&liveFrames);
    Note("parent.begin");
    // The parent stays suspended while the child runs, so both frames are alive at once. The
    // second child is not created until the first has ended.
    co_await Child("a");
    co_await Child("b");
    Note("parent.end");
  }
  Routine Forever() {
    FrameGuard guard(&liveFrames);
    while (true) {
      co_await NextFrame{};
      Note("tick");
    }
  }
  Routine StopsItself() {
    FrameGuard guard(&liveFrames);
    co_await NextFrame{};
    // Stopping the running routine cannot free its frame under it. The stop takes effect at the
    // next co_await, which is why the line after it still runs.
    StopRoutine(self);
    Note("after stop");  // runs on to the next wait
    co_await NextFrame{};
    Note("never");
  }
  Routine DestroysOwnObject() {
    FrameGuard guard(&liveFrames);
    co_await NextFrame{};
    // The object survives until the end of the frame, so the Note that follows can still use this
    // Runner.
    world()->Destroy(gameObject());
    Note("destroy requested");
    co_await NextFrame{};
    Note("never");
  }
  Routine Throws(int afterFrames) {
    FrameGuard guard(&liveFrames);
    for (int i = 0; i < afterFrames; ++i) co_await NextFrame{};
    // Thrown on frame `afterFrames`, from inside a resume made by the world's Step and not from
    // StartRoutine, as long as the count is above 0.
    throw std::runtime_error("shelf collapsed");
  }
  Routine ParentOfThrower() {
    FrameGuard guard(&liveFrames);
    co_await Throws(1);
    Note("parent carried on");
  }
};

// The world must stay the first member: the two pointers are initialised from it in declaration
// order. They are plain pointers, so once a test destroys the object or the behaviour they must
// not be followed.
struct Fixture {
  World world;
  GameObject* go = world.CreateObject("Go");
  Runner* r = go->AddComponent<Runner>();
  // `dt` is real time. The world applies its time scale afterwards, so a frozen world still counts
  // frames.
  void Run(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

TEST(Routine, EachWaitResumesOnTheExpectedFrame) {
  struct Case {
    const char* name;
    float timeScale;
    std::function<Routine(Runner&)> make;
    std::string expected;  // empty: never within 600 frames
  };
  // Scaled waits stretch with the time scale: 0.5 s at half speed needs 1 s of real time, frame
  // 60. The real-time wait ignores the scale and ends on frame 30 even when frozen. Fixed steps
  // stop coming in a frozen world, while plain frames go on.
  const Case cases[] = {
      {"Seconds 1", 1.0f, [](Runner& r) { return r.WaitOnce(Seconds{1.0f}, "w"); }, "w@60"},
      {"Seconds 0.1", 1.0f, [](Runner& r) { return r.WaitOnce(Seconds{0.1f}, "w"); }, "w@6"},
      {"Seconds 0.05", 1.0f, [](Runner& r) { return r.WaitOnce(Seconds{0.05f}, "w"); }, "w@3"},
      {"Seconds 0 waits a frame", 1.0f, [](Runner& r) { return r.WaitOnce(Seconds{0.0f}, "w"); }, "w@1"},
      {"Seconds at half speed", 0.5f, [](Runner& r) { return r.WaitOnce(Seconds{0.5f}, "w"); }, "w@60"},
      {"RealSeconds at half speed", 0.5f, [](Runner& r) { return r.WaitOnce(RealSeconds{0.5f}, "w"); }, "w@30"},
      {"Seconds frozen", 0.0f, [](Runner& r) { return r.WaitOnce(Seconds{0.5f}, "w"); }, ""},
      {"RealSeconds frozen", 0.0f, [](Runner& r) { return r.WaitOnce(RealSeconds{0.5f}, "w"); }, "w@30"},
      {"NextFrame", 0.0f, [](Runner& r) { return r.WaitOnce(NextFrame{}, "w"); }, "w@1"},
      {"NextFixedStep frozen", 0.0f, [](Runner& r) { return r.WaitOnce(NextFixedStep{}, "w"); }, ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.world.SetTimeScale(c.timeScale);
    RoutineHandle h = f.r->StartRoutine(c.make(*f.r));
    EXPECT_TRUE(f.world.routines().IsRunning(h)) << c.name;
    // Ten seconds, ten times the longest wait that should end, so a routine still waiting here
    // counts as never resuming.
    f.Run(600);
    // An empty log becomes "", which matches the empty `expected` of the cases that never resume.
    std::string got = f.r->log.empty() ? "" : f.r->log.front();
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_LE(f.r->log.size(), 1u) << c.name;
    EXPECT_EQ(f.world.routines().IsRunning(h), c.expected.empty()) << c.name;
  }
}

TEST(Routine, NextFrameResumesExactlyOneFrameLaterFromWhereverItStarted) {
  Fixture f;
  f.r->StartRoutine(f.r->Frames(3));  // before the first frame
  f.Run(5);
  // Routines resume after Update within a frame, so one started in frame 6's Update could wrongly
  // be resumed in that same frame. The log must go on with frame@7, not frame@6.
  f.r->onUpdate = [](Runner& r) {
    r.onUpdate = nullptr;
    r.StartRoutine(r.Frames(2));  // during frame 6's Update
  };
  f.Run(5);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"frame@1", "frame@2", "frame@3", "frame@7", "frame@8"}));
}

TEST(Routine, SecondsCountFromTheFrameTheWaitBegan) {
  Fixture f;
  f.Run(10);
  // Half a second is 30 frames, so the resume is due on frame 10 + 30 = 40. Measuring from the
  // start of the world would give an earlier frame.
  f.r->StartRoutine(f.r->WaitOnce(Seconds{0.5f}, "w"));  // at t = 10/60
  f.Run(60);
  EXPECT_EQ(f.r->log, std::vector<std::string>{"w@40"});
}

TEST(Routine, NextFixedStepResumesInsideEachFollowingStep) {
  Fixture f;
  f.r->StartRoutine(f.r->FixedSteps(4));
  // 1/60 s frames with 0.02 s steps: one step on each of frames 2 to 6.
  f.Run(6);
  // Frame 1 has gathered only 0.0167 s, less than a step; frame 2 reaches 0.0333 s and runs step
  // 1, hence "fixed#1@2". The step counter already includes the step the routine resumes in.
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"fixed#1@2", "fixed#2@3", "fixed#3@4", "fixed#4@5"}));
}

TEST(Routine, UntilIsCheckedEachFrameAfterUpdate) {
  Fixture f;
  bool open = false;
  f.r->StartRoutine(f.r->WaitOnce(Until{[&] { return open; }}, "opened"));
  f.r->StartRoutine(f.r->WaitOnce(Until{[] { return true; }}, "at once"));  // no wait at all
  f.Run(9);
  // The flag is set in frame 10's Update and seen on frame 10, which shows the condition is tested
  // after Update and not a frame late.
  f.r->onUpdate = [&](Runner&) { open = true; };
  f.Run(3);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"at once@0", "opened@10"}));
}

TEST(Routine, AwaitingARoutineRunsItToItsEndFirst) {
  Fixture f;
  RoutineHandle h = f.r->StartRoutine(f.r->Parent());
  // StartRoutine has already run the parent into its first child's wait, with no frame stepped
  // yet.
  EXPECT_EQ(f.r->liveFrames, 2) << "parent and first child";
  f.Run(5);
  // A finished child costs no extra frame: "a.end" and "b.begin" share frame 1, and "b.end" and
  // "parent.end" share frame 2.
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent.begin@0", "a.begin@0", "a.end@1", "b.begin@1", "b.end@2",
                                                "parent.end@2"}));
  EXPECT_FALSE(f.world.routines().IsRunning(h));
  EXPECT_EQ(f.r->liveFrames, 0);
}

TEST(Routine, StopFromOutsideOrInside) {
  {
    Fixture f;
    RoutineHandle h = f.r->StartRoutine(f.r->Forever());
    RoutineHandle other = f.r->StartRoutine(f.r->Parent());
    f.Run(3);
    f.r->StopRoutine(h);
    EXPECT_TRUE(h.IsNull()) << "the handle is cleared";
    f.r->StopRoutine(h);  // stopping again is harmless
    f.Run(3);
    // The ticks came on frames 1 to 3, before the stop. Parent adds two notes of its own and two
    // for each child, six in all.
    EXPECT_EQ(f.r->log.size(), 3u + 6u);  // three ticks, and the parent ran to its end
    EXPECT_EQ(f.r->liveFrames, 0);
    EXPECT_FALSE(f.world.routines().IsRunning(other));
  }
  {
    Fixture f;
    f.r->self = f.r->StartRoutine(f.r->StopsItself());
    f.Run(5);
    EXPECT_EQ(f.r->log, std::vector<std::string>{"after stop@1"});
    EXPECT_EQ(f.r->liveFrames, 0);
    EXPECT_EQ(f.world.routines().RunningCount(), 0u);
  }
  {
    Fixture f;  // StopAllRoutines ends nested ones too
    f.r->StartRoutine(f.r->Parent());
    f.r->StartRoutine(f.r->Forever());
    f.r->StopAllRoutines();
    // Checked before any Step: the frames, nested child included, are freed by the call itself.
    EXPECT_EQ(f.r->liveFrames, 0);
    f.Run(3);
    EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent.begin@0", "a.begin@0"}));
  }
}

TEST(Routine, EndsWithItsObjectAndNeverResumesAfter) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> act;
    bool keepsRunning;
  };
  // Disabling only the behaviour leaves its routine running. Losing the active state, directly or
  // through a parent, ends it, and so does destruction.
  const Case cases[] = {
      {"behaviour disabled", [](Fixture& f) { f.r->SetEnabled(false); }, true},
      {"object deactivated", [](Fixture& f) { f.go->SetActive(false); }, false},
      {"parent deactivated",
       [](Fixture& f) {
         GameObject* parent = f.world.CreateObject("Parent");
         f.go->transform()->SetParent(parent->transform());
         parent->SetActive(false);
       },
       false},
      {"object destroyed", [](Fixture& f) { f.world.Destroy(f.go); }, false},
      {"behaviour destroyed", [](Fixture& f) { f.world.Destroy(f.r); }, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    int* liveFrames = &f.r->liveFrames;
    // Turns false once the Runner is destroyed, which tells the checks below whether `f.r` may
    // still be read.
    Ref<Runner> alive(f.r);
    f.r->StartRoutine(f.r->Forever());
    f.Run(2);
    c.act(f);
    f.world.Step(kFrame);  // destroys happen at the end of this frame
    size_t ticks = f.world.routines().RunningCount();
    f.Run(5);
    if (c.keepsRunning) {
      EXPECT_EQ(ticks, 1u) << c.what;
      // Two ticks before the act, one in the frame after it and five more: 2 + 1 + 5 = 8.
      EXPECT_EQ(f.r->log.size(), 8u) << c.what;
      EXPECT_EQ(*liveFrames, 1) << c.what;
    } else {
      EXPECT_EQ(f.world.routines().RunningCount(), 0u) << c.what;
      if (alive) {
        // Two ticks came before the act; the limit leaves room for one more in the frame that
        // followed.
        EXPECT_LE(f.r->log.size(), 3u) << c.what << ": no tick after it ended";
        EXPECT_EQ(*liveFrames, 0) << c.what;
        // Reactivation does not bring a stopped routine back.
        f.go->SetActive(true);
        // In the parent case the object's own flag is not enough: the parent was the one switched
        // off.
        if (f.go->transform()->parent()) f.go->transform()->parent()->gameObject()->SetActive(true);
        f.Run(3);
        EXPECT_LE(f.r->log.size(), 3u) << c.what;
      }
    }
  }
}

TEST(Routine, ARoutineDestroyingItsOwnObjectEndsSafely) {
  Fixture f;
  Ref<Runner> ref(f.r);
  f.r->StartRoutine(f.r->DestroysOwnObject());
  // A second routine on the same object, to show that one routine destroying the object ends its
  // siblings too.
  f.r->StartRoutine(f.r->Forever());
  f.Run(4);
  EXPECT_FALSE(ref);
  EXPECT_EQ(f.world.routines().RunningCount(), 0u);
}

TEST(Routine, InactiveObjectsStartNone) {
  Fixture f;
  f.go->SetActive(false);
  LogCapture log;
  RoutineHandle h = f.r->StartRoutine(f.r->Forever());
  // A refused start gives a null handle and registers nothing, so the caller can tell it from a
  // running routine.
  EXPECT_TRUE(h.IsNull());
  EXPECT_EQ(f.world.routines().RunningCount(), 0u);
  EXPECT_TRUE(log.Contains("Go is inactive"));
}

TEST(Routine, AnErrorIsLoggedAndEndsTheRoutineAndItsParents) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "thrown by a child" : "thrown by the routine");
    Fixture f;
    LogCapture log;
    // The nested case throws on frame 1 inside the child, the plain one on frame 2. Five frames
    // are enough for both.
    RoutineHandle h = f.r->StartRoutine(nested ? f.r->ParentOfThrower() : f.r->Throws(2));
    RoutineHandle survivor = f.r->StartRoutine(f.r->Forever());
    f.Run(5);
    EXPECT_FALSE(f.world.routines().IsRunning(h));
    EXPECT_TRUE(f.world.routines().IsRunning(survivor)) << "one failing routine does not stop others";
    // One error gives one log line even when it ends two routines. This is an ASSERT because the
    // next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("shelf collapsed"));
    // Compares by prefix because Note adds "@" and the frame number to each entry.
    EXPECT_EQ(std::count_if(f.r->log.begin(), f.r->log.end(),
                            [](const std::string& l) { return l.starts_with("parent carried on"); }),
              0);
    EXPECT_EQ(f.r->liveFrames, 1) << "only the survivor's frame is left";
  }
}

}  // namespace
