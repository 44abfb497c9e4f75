// The memory advisor: the classification of given figures (a table), the API levels it works
// on, and the one check a run, reported to the event analytics wrapper.
#include <gtest/gtest.h>

#include "game/services/MemoryAdvisor.h"
#include "tests/game/services/AnalyticsWorld.h"

namespace {

using analyticstest::AnalyticsWorld;

constexpr int64_t MB = 1048576;

struct Figures final : engine::MemoryFigures {
  int sdk = 30;
  Heap heap;
  Ram ram;
  int sdkReads = 0, heapReads = 0, ramReads = 0;
  int SdkInt() override {
    ++sdkReads;
    return sdk;
  }
  Heap ReadHeap() override {
    ++heapReads;
    return heap;
  }
  Ram ReadRam() override {
    ++ramReads;
    return ram;
  }
};

// A heap of `maxMb` of which `usedMb` is used (all of it committed), and a device of
// `totalMb` RAM with `availMb` free.
Figures Make(int sdk, int64_t maxMb, int64_t usedMb, int64_t totalMb, int64_t availMb) {
  Figures f;
  f.sdk = sdk;
  f.heap = {maxMb * MB, usedMb * MB + 16 * MB, 16 * MB};
  f.ram = {totalMb * MB, availMb * MB};
  return f;
}

TEST(MemoryAdvisorTest, ClassifiesTheHeapAndRamFiguresItIsGiven) {
  struct Case {
    const char* label;
    Figures figures;
    MemoryState state;
    bool asked;  // heap and RAM were read and logged
  } cases[] = {
      {"API 25 is not advised", Make(25, 512, 500, 4096, 10), MemoryState::OK, false},
      {"API 34 is not advised", Make(34, 512, 500, 4096, 10), MemoryState::OK, false},
      {"the desktop has no API level", Make(-1, 512, 500, 4096, 10), MemoryState::OK, false},
      {"plenty", Make(30, 512, 100, 4096, 3000), MemoryState::OK, true},
      {"heap 400 of 512 MB: 0.22 free", Make(26, 512, 400, 4096, 3000), MemoryState::ApproachingLimit, true},
      {"heap 420 of 512 MB: 0.18 free", Make(33, 512, 420, 4096, 3000), MemoryState::Critical, true},
      {"100 MB free on the device, below the heap's 212 MB headroom", Make(30, 512, 300, 110, 100),
       MemoryState::Critical, true},
      {"RAM 0.5 of 4 GB: 0.125 free", Make(30, 512, 100, 4096, 512), MemoryState::ApproachingLimit, true},
      {"RAM 0.35 of 4 GB: below 0.1 free", Make(30, 256, 10, 4096, 350), MemoryState::Critical, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    AnalyticsWorld w(false);
    MemoryAdvisor* advisor = w.world.CreateObject("MemoryAdvisor")->AddComponent<MemoryAdvisor>();
    advisor->UseFigures(&c.figures);
    w.log.Clear();
    EXPECT_EQ(advisor->GetMemoryState(true), c.state);
    EXPECT_EQ(c.figures.sdkReads, 1);
    EXPECT_EQ(c.figures.heapReads, c.asked ? 1 : 0);
    EXPECT_EQ(c.figures.ramReads, c.asked ? 1 : 0);
    EXPECT_EQ(w.log.lines().size(), c.asked ? 2u : 0u);
  }
}

TEST(MemoryAdvisorTest, TheDiagnosticLinesGiveEachFigureInBytesMegabytesAndGigabytes) {
  AnalyticsWorld w(false);
  MemoryAdvisor* advisor = w.world.CreateObject("MemoryAdvisor")->AddComponent<MemoryAdvisor>();
  Figures f;
  f.heap = {512 * MB, 416 * MB, 16 * MB};  // used 400 MB
  f.ram = {4096 * MB, 512 * MB};
  advisor->UseFigures(&f);
  w.log.Clear();
  advisor->CalculateMemoryState();
  ASSERT_EQ(w.log.lines().size(), 2u);
  EXPECT_EQ(w.log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(w.log.lines()[0].text,
            "aaa Heap maxMemory=536870912-512MB-0GB, totalMemory=436207616-416MB-0GB, freeMemory=16777216-16MB-0GB, "
            "usedMemory=419430400-400MB-0GB, avper=0.21875");
  EXPECT_EQ(w.log.lines()[1].text,
            "aaa Ram maxRam=4096MB-4GB, avlRam=512MB-0GB, usedRamInBytes=3584MB-3GB, avlRamPercent=0.125");
}

// The RAM record is read once; later checks see a fresh heap with that first RAM, and each
// change of state is raised once.
TEST(MemoryAdvisorTest, LaterChecksReadTheHeapAgainButKeepTheFirstRamRecord) {
  AnalyticsWorld w(false);
  MemoryAdvisor* advisor = w.world.CreateObject("MemoryAdvisor")->AddComponent<MemoryAdvisor>();
  Figures f = Make(30, 512, 100, 4096, 3000);
  advisor->UseFigures(&f);
  struct Listener {
    std::vector<MemoryState> heard;
    void Heard(MemoryState s) { heard.push_back(s); }
  } listener;
  const auto handler = GameEvent<MemoryState>::Handler::Of<&Listener::Heard>(&listener);
  MemoryAdvisor::AddMemoryStateChanged(handler);
  EXPECT_EQ(advisor->GetMemoryState(true), MemoryState::OK);
  f.ram.availMem = 10 * MB;  // not read again
  f.heap.totalMemory = 416 * MB;
  EXPECT_EQ(advisor->GetMemoryState(true), MemoryState::ApproachingLimit);
  EXPECT_EQ(advisor->GetMemoryState(true), MemoryState::ApproachingLimit);
  f.heap.totalMemory = 50 * MB;
  EXPECT_EQ(advisor->GetMemoryState(true), MemoryState::OK);
  EXPECT_EQ(f.ramReads, 1);
  EXPECT_EQ(f.heapReads, 4);
  EXPECT_EQ(listener.heard, (std::vector<MemoryState>{MemoryState::ApproachingLimit, MemoryState::OK}));
  MemoryAdvisor::RemoveMemoryStateChanged(handler);
}

// As the first scene carries it: one check 2 s after start, one event, never again. On
// the desktop that is OK, with no figures asked for and no diagnostic lines of them; with
// an advised device's figures it is the state they give.
TEST(MemoryAdvisorTest, OneCheckARunTwoSecondsAfterStartSendsOneEvent) {
  struct Case {
    const char* label;
    bool desktop;
    Figures figures;
    const char* event;
  } cases[] = {
      {"desktop", true, {}, "MemoryStateOk"},
      {"approaching", false, Make(29, 512, 400, 4096, 3000), "ApprochingLimit"},
      {"critical", false, Make(29, 512, 300, 110, 100), "CriticleLimit"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    AnalyticsWorld w;
    MemoryAdvisor* advisor = w.object->AddComponent<MemoryAdvisor>();
    if (!c.desktop) advisor->UseFigures(&c.figures);
    w.Connect();  // 2 s and a frame: the check ran just before the connection's answer
    EXPECT_EQ(w.log.Count("MemeoryCheck"), 1u);
    size_t figureLines = 0;
    for (const auto& line : w.log.lines()) figureLines += line.text.rfind("aaa ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(figureLines, c.desktop ? 0u : 4u);  // computed twice, two lines each
    w.StepSeconds(30);
    EXPECT_EQ(w.Sent(), std::vector<std::string>{c.event});
    EXPECT_EQ(MemoryAdvisor::sInstance.get(), advisor);
  }
}

TEST(MemoryAdvisorTest, InstanceMakesAnAdvisorWhenTheSceneHasNone) {
  AnalyticsWorld w(false);
  MemoryAdvisor* made = MemoryAdvisor::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "MemoryAdvisor");
  EXPECT_TRUE(made->isAwakeDone);
  EXPECT_EQ(made->advisorSDKs, (std::vector<std::string>{"33", "32", "31", "30", "29", "28", "27", "26"}));
  EXPECT_EQ(MemoryAdvisor::Instance(), made);
  engine::GameObject* second = w.world.CreateObject("Another");
  second->AddComponent<MemoryAdvisor>();
  const engine::Ref<engine::GameObject> secondRef(second);
  w.world.Step(AnalyticsWorld::kFrame);
  EXPECT_EQ(secondRef.Get(), nullptr);
  EXPECT_EQ(MemoryAdvisor::Instance(), made);
}

}  // namespace
