// The connectivity watch against a server of the test's own on 127.0.0.1, on its own and in
// the shipped game scene with its panel. Steps are fixed 0.02 s frames (one physics step
// each) for the watch alone, 1/60 s frames in the game scene. While a probe is out, a frame
// first waits up to 50 ms for the probe's worker (the only real-time wait: a real socket is
// involved), over a bounded number of frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "engine/ui/Operations.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/GameModule.h"
#include "game/services/InternetCheck.h"
#include "tests/engine/platform/LoopbackHttpServer.h"
#include "tests/support/GameWorld.h"

namespace {

using engine::probe_test::LoopbackHttpServer;

// At this frame length every frame is one physics step, so 3000 steps are 60 s of game time and
// step counts can be asserted exactly.
constexpr double kStep = 0.02;
// Bounds the real waiting at 200 x 50 ms = 10 s, which leaves room for the 3 s time-out most tests
// give the probe.
constexpr int kMaxWaitFrames = 200;  // x 50 ms

// Builds the settings through the same JSON merge a settings file goes through. The URL is pasted
// in unescaped, so it must hold no quotes or backslashes. The merge is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value.
engine::Settings ProbeSettings(const std::string& url, double timeoutSeconds) {
  engine::Settings settings;
  std::string error;
  EXPECT_TRUE(settings.Merge("{\"network\": {\"probeUrl\": \"" + url + "\", \"probeTimeoutSeconds\": " +
                                 std::to_string(timeoutSeconds) + "}}",
                             "watch-test.json", error))
      << error;
  return settings;
}

class WatchWorld {
 public:
  explicit WatchWorld(const std::string& url, double timeoutSeconds = 3.0, bool reachable = true)
      : services(world.AddModule(std::make_unique<engine::PlatformServices>(ProbeSettings(url, timeoutSeconds)))) {
    // The answer about reachability is injected, so the result does not hang on the machine
    // running the test. The flag is captured by value because the callback outlives the
    // constructor's parameter.
    probe().SetReachability([reachable] { return reachable; });
    panel = world.CreateObject("NoInternetPanel");
    panel->SetActive(false);
    // The panel is already hidden here and is handed over before any frame has run, so no step
    // sees the watch without it.
    check = world.CreateObject("InternetCheck")->AddComponent<InternetCheck>();
    check->noInternetPanel = panel;
  }

  engine::NetworkProbe& probe() { return services->networkProbe(); }
  uint64_t steps() const { return world.time().fixedStepCount; }

  // The target is an absolute count since the world began, not a number of steps to add. A target
  // already passed runs no frame and fails the assertion. That failure leaves this helper but does
  // not by itself stop the calling test.
  void StepTo(uint64_t fixedSteps) {
    while (steps() < fixedSteps) world.Step(kStep);
    ASSERT_EQ(steps(), fixedSteps);
  }
  // Steps until the probe that is out has been answered and applied.
  void AwaitAnswer() {
    // Waiting for the worker is not enough: the answer is applied on the main loop, so each wait
    // is followed by a frame. With no probe out the loop ends at once. The frames run here count
    // towards the watch's next probe.
    for (int i = 0; i < kMaxWaitFrames && check->probing(); ++i) {
      probe().WaitForFinished(std::chrono::milliseconds(50));
      world.Step(kStep);
    }
    ASSERT_FALSE(check->probing()) << "no answer within the frame bound";
  }

  // Declaration order matters: the log is built before the world and destroyed after it, and the
  // world must exist before the services, which the constructor registers with it.
  engine::LogCapture log;
  engine::World world;
  engine::PlatformServices* services;
  engine::GameObject* panel = nullptr;
  InternetCheck* check = nullptr;
};

// The interval runs from one probe's start to the next, not from the answer: the second is due at
// step 6000 however many frames the first answer took.
TEST(InternetCheckTest, ProbesEvery3000StepsAndThePanelFollowsTheLatestAnswer) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(500, "Internal Server Error"));
  WatchWorld w(server.url());

  w.StepTo(2999);
  EXPECT_EQ(w.check->Counter, 2999);
  EXPECT_EQ(w.probe().requestsSent(), 0u) << "the first probe comes 60 s after start";
  w.StepTo(3000);
  EXPECT_EQ(w.probe().requestsSent(), 1u);
  EXPECT_EQ(w.check->Counter, 0);
  w.AwaitAnswer();
  EXPECT_TRUE(w.panel->activeSelf());
  // Count matches part of a line, and neither outcome's text contains the other, so the two
  // outcomes are counted separately.
  EXPECT_EQ(w.log.Count("Internet is not available!"), 1u);
  EXPECT_EQ(server.requests(), 1);

  // The network comes back: the panel stays up until the next probe, which hides it.
  server.SetResponse(LoopbackHttpServer::Reply(204, "No Content"));
  w.StepTo(5999);
  EXPECT_EQ(w.probe().requestsSent(), 1u);
  EXPECT_TRUE(w.panel->activeSelf());
  w.StepTo(6000);
  w.AwaitAnswer();
  EXPECT_FALSE(w.panel->activeSelf());
  EXPECT_EQ(w.log.Count("Internet is available!"), 1u);
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(w.log.Count("Internet is not available!"), 1u);
}

// Being unreachable counts as a failed probe without any traffic. The check falls due at step
// 3000, but its result shows one frame later, at 3001.
TEST(InternetCheckTest, AirplaneModeShowsThePanelWithoutARequest) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(204, "No Content"));
  WatchWorld w(server.url(), 3.0, /*reachable=*/false);
  w.StepTo(3000);
  EXPECT_FALSE(w.panel->activeSelf()) << "applied on the main loop, at the next frame";
  w.StepTo(3001);
  EXPECT_TRUE(w.panel->activeSelf());
  EXPECT_EQ(w.log.Count("Internet is not available!"), 1u);
  EXPECT_EQ(w.probe().requestsSent(), 0u);
  EXPECT_EQ(server.requests(), 0);
}

TEST(InternetCheckTest, TheWiFiButtonBringsTheNextProbeForwardAndLogsWhyNoScreenOpened) {
  engine::ComponentRegistry registry;
  game::RegisterGameComponents(registry);
  ASSERT_TRUE(registry.Has("InternetCheck"));
  const engine::ui::Operation* button = engine::ui::Operations::Find("InternetCheck", "OpenWiFiSettingsScreen");
  ASSERT_NE(button, nullptr) << "the panel's button reaches the operation by name";

  LoopbackHttpServer server(LoopbackHttpServer::Reply(204, "No Content"));
  WatchWorld w(server.url());
  w.StepTo(1000);
  // Goes through the operation found by name, as a panel button does, instead of calling the
  // method directly.
  ASSERT_TRUE(button->invoke(*w.check, engine::ui::ButtonCall{}));
  // The press moves the counter to 2850 whatever it was, here 1000. The remaining 150 steps put
  // the probe at step 1000 + 150 = 1150.
  EXPECT_EQ(w.check->Counter, 2850);
  // Must stop the test on failure, since the next line takes the last log line and needs one to be
  // there.
  ASSERT_EQ(w.log.Count("Failed to open WiFi settings: "), 1u);
  const engine::LogLine& line = w.log.lines().back();
  EXPECT_EQ(line.level, engine::LogLevel::Error);
  EXPECT_EQ(line.text, "Failed to open WiFi settings: this platform has no Wi-Fi settings screen");

  w.StepTo(1149);
  EXPECT_EQ(w.probe().requestsSent(), 0u);
  w.StepTo(1150);
  EXPECT_EQ(w.probe().requestsSent(), 1u) << "150 steps after the button, not 3000";
  w.AwaitAnswer();
  EXPECT_EQ(w.log.Count("Internet is available!"), 1u);
}

// The button at step 3000 sets the counter to 2850, so the next check falls due at 3150 while the
// first probe is still out. The counter starts over, yet no second request is sent.
TEST(InternetCheckTest, ACheckDueWhileTheProbeIsOutWaitsForItsAnswer) {
  LoopbackHttpServer server("");  // never answers; the probe's 20 s time-out is not reached here
  WatchWorld w(server.url(), 20.0);
  w.StepTo(3000);
  ASSERT_TRUE(w.check->probing());
  w.check->OpenWiFiSettingsScreen();
  w.StepTo(3150);
  EXPECT_EQ(w.check->Counter, 0) << "the check came due";
  EXPECT_EQ(w.probe().requestsSent(), 1u) << "but did not start a second probe";
  EXPECT_TRUE(w.check->probing());
  // This prefix is common to both outcome lines, so a count of zero rules out either answer.
  EXPECT_EQ(w.log.Count("Internet is"), 0u);
}

TEST(InternetCheckTest, AWatchDestroyedWhileProbingHearsNothing) {
  LoopbackHttpServer server("");
  WatchWorld w(server.url(), 20.0);
  w.StepTo(3000);
  ASSERT_EQ(w.probe().pendingCount(), 1u);
  // Real time for the worker to reach the server, so there is a transfer to abandon.
  for (int i = 0; i < kMaxWaitFrames && server.requests() == 0; ++i) server.WaitForRequest(std::chrono::milliseconds(50));
  ASSERT_EQ(server.requests(), 1);
  // After this the pointer in w.check must not be used. The panel is an object of its own, so it
  // can still be inspected at the end.
  w.world.Destroy(w.check->gameObject());
  w.world.Step(kStep);
  EXPECT_EQ(w.probe().pendingCount(), 0u) << "its probe was cancelled";
  EXPECT_TRUE(server.WaitForHangUp(std::chrono::seconds(5))) << "and the transfer abandoned";
  w.StepTo(w.steps() + 10);
  EXPECT_EQ(w.log.Count("Internet is"), 0u);
  EXPECT_FALSE(w.panel->activeSelf());
}

TEST(InternetCheckTest, TheFirstWatchIsTheInstanceAndSurvivesSceneLoads) {
  WatchWorld w("");
  // Held through Ref, not plain pointers, so that it can still be asked whether each object is
  // alive after the unload has destroyed one of them.
  engine::Ref<engine::GameObject> first(w.check->gameObject());
  auto* second = w.world.CreateObject("SecondCheck")->AddComponent<InternetCheck>();
  engine::Ref<engine::GameObject> secondObject(second->gameObject());
  EXPECT_EQ(InternetCheck::instance.get(), w.check);
  EXPECT_TRUE(first->persistent());
  EXPECT_FALSE(secondObject->persistent());

  w.world.UnloadScene();
  EXPECT_TRUE(first.Alive());
  EXPECT_FALSE(secondObject.Alive());
  EXPECT_EQ(InternetCheck::instance.get(), w.check);
}

TEST(InternetCheckTest, WithNoEndpointNothingIsWatched) {
  WatchWorld w("");
  // Shown by hand first: a panel that started hidden could not tell "left alone" from "hidden by
  // an answer".
  w.panel->SetActive(true);
  // One step past the due check, because a result reached without a request is applied a frame
  // late.
  w.StepTo(3001);
  EXPECT_EQ(w.log.Count("no probe endpoint is set (network.probeUrl); the network is not watched"), 1u);
  EXPECT_EQ(w.log.Count("Internet is"), 0u);
  EXPECT_TRUE(w.panel->activeSelf()) << "left alone";
  EXPECT_EQ(w.probe().requestsSent(), 0u);
  EXPECT_FALSE(w.check->probing());
}

// ---- in the game scene -----------------------------------------------------------------

constexpr const char* kPanel = "InternetCheck/NoInternetPanel";
constexpr const char* kButton = "InternetCheck/NoInternetPanel/WiFiButton";

// The services are made here because the base class takes them when it builds the world, before
// the derived constructor's body runs.
game::WorldParts SceneParts(const std::string& url, double timeoutSeconds) {
  game::WorldParts parts;
  parts.screenWidth = 540;
  parts.screenHeight = 960;
  parts.services = std::make_unique<engine::PlatformServices>(ProbeSettings(url, timeoutSeconds));
  return parts;
}

// The shipped game scene as the runner builds it, the probe pointed at the test's server.
class GameSceneWatch : public testsupport::GameWorld {
 public:
  // A constructor cannot use ASSERT, so a failed load is recorded in loaded and error and the rest
  // is skipped. The check and panel pointers then stay null, so a test must look at loaded before
  // using them.
  GameSceneWatch(const std::string& url, double timeoutSeconds) : GameWorld(31, SceneParts(url, timeoutSeconds)) {
    services = engine::PlatformServices::Of(&world);
    // Set before the scene loads, so the watch in it never depends on the host's own network
    // state.
    services->networkProbe().SetReachability([] { return true; });
    world.SetSceneLoader(content->MakeSceneLoader());
    engine::SceneRequest request;
    request.name = "Game";
    loaded = world.LoadSceneNow(request, error);
    if (!loaded) return;
    check = InternetCheck::instance.get();
    panel = world.FindAny(kPanel);
    world.Step(kFrame);
    // Steps are counted from here, after the load and one frame, so the tests that use this count
    // leave a step of margin around a due probe.
    startStep = world.time().fixedStepCount;
  }

  engine::NetworkProbe& probe() { return services->networkProbe(); }
  uint64_t stepsSinceStart() const { return world.time().fixedStepCount - startStep; }
  // A 1/60 s frame is shorter than a 0.02 s step, so a frame adds at most one step and the loop
  // stops on the target. 3000 steps take about 3600 frames.
  void StepUntilSteps(uint64_t steps) {
    while (stepsSinceStart() < steps) world.Step(kFrame);
  }
  // Steps until the probe that is out has been answered and applied; the frames it took.
  int AwaitAnswer() {
    // Counted so that the caller can compare it with the world's own frame count.
    int frames = 0;
    for (; frames < kMaxWaitFrames && check->probing(); ++frames) {
      probe().WaitForFinished(std::chrono::milliseconds(50));
      world.Step(kFrame);
    }
    EXPECT_FALSE(check->probing()) << "no answer within the frame bound";
    return frames;
  }
  // Lays the UI out first, so the rectangle is current even if the panel was only just shown. The
  // path must name an object that has a RectTransform.
  glm::vec2 CentreOf(const char* path) {
    engine::ui::UpdateLayout(world);
    engine::ui::ScreenRect r = world.FindAny(path)->GetComponent<engine::ui::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // A finger down at `from`, dragged 80 pixels up the screen and held for `frames`.
  void Drag(glm::vec2 from, int frames) {
    // Each queued touch change gets a frame of its own, so the game sees press, move and release
    // in turn. Screen y grows downwards, which is why moving up subtracts.
    input->QueueTouchDown(7, from.x, from.y);
    world.Step(kFrame);
    input->QueueTouchMove(7, from.x, from.y - 80);
    Step(frames);
    input->QueueTouchUp(7);
    world.Step(kFrame);
  }
  // Takes two frames, one for the press and one for the release, with a different finger id from
  // Drag.
  void Tap(glm::vec2 at) {
    input->QueueTouchDown(8, at.x, at.y);
    world.Step(kFrame);
    input->QueueTouchUp(8);
    world.Step(kFrame);
  }
  glm::vec3 PlayerPosition() const { return world.Find("PlayerRig/Player")->transform()->position(); }

  // Built after the base class but before the constructor's body, so it catches what the scene
  // load logs and not what building the base world logs.
  engine::LogCapture log;
  engine::PlatformServices* services = nullptr;
  bool loaded = false;
  InternetCheck* check = nullptr;
  engine::GameObject* panel = nullptr;
  uint64_t startStep = 0;
};

TEST(InternetCheckInTheGame, TheSceneWatchesTheConfiguredEndpointAndShowsItsPanelOnlyWhileItFails) {
  struct Case {
    const char* what;
    std::string response;
    double timeoutSeconds;
    bool panelShown;
    const char* line;
  };
  const Case cases[] = {
      {"204", LoopbackHttpServer::Reply(204, "No Content"), 3.0, false, "Internet is available!"},
      {"an error status", LoopbackHttpServer::Reply(503, "Service Unavailable"), 3.0, true,
       "Internet is not available!"},
      {"a server that never answers, past the time-out", "", 0.4, true, "Internet is not available!"},
  };
  // Each case gets a fresh server and world, so the counts of requests and log lines start from
  // zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.response);
    ASSERT_TRUE(server.running());
    GameSceneWatch game(server.url(), c.timeoutSeconds);
    ASSERT_TRUE(game.loaded) << game.error;
    ASSERT_NE(game.check, nullptr) << "the game scene has its watch";
    ASSERT_NE(game.panel, nullptr);
    EXPECT_EQ(game.check->noInternetPanel.Get(), game.panel);
    EXPECT_FALSE(game.panel->activeSelf()) << "hidden until a probe fails";

    // Steps 2999 and 3001 bracket the due probe at 3000, so the test does not rest on the exact
    // step at which the watch began to count.
    game.StepUntilSteps(InternetCheck::kStepsBetweenProbes - 1);
    EXPECT_EQ(game.probe().requestsSent(), 0u) << "the first probe comes 60 s in";
    game.StepUntilSteps(InternetCheck::kStepsBetweenProbes + 1);
    ASSERT_EQ(game.probe().requestsSent(), 1u);
    const uint64_t framesBefore = game.world.time().frameCount;
    const int waited = game.AwaitAnswer();
    EXPECT_EQ(game.world.time().frameCount, framesBefore + static_cast<uint64_t>(waited))
        << "the game went on frame by frame while the probe was out";
    EXPECT_EQ(game.panel->activeSelf(), c.panelShown);
    // The active flag covers the panel's own switch; this asks whether it is really shown, and a
    // failure prints the reason if it is hidden.
    EXPECT_EQ(engine::ui::IsShown(*game.panel), c.panelShown) << engine::ui::WhyHidden(*game.panel);
    EXPECT_EQ(game.log.Count(c.line), 1u);
    EXPECT_EQ(server.requests(), 1);
  }
}

TEST(InternetCheckInTheGame, OfflineThePlayerKeepsPlayingAndTheButtonChecksAgainSoon) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(500, "Internal Server Error"));
  GameSceneWatch game(server.url(), 3.0);
  ASSERT_TRUE(game.loaded) << game.error;
  game.StepUntilSteps(InternetCheck::kStepsBetweenProbes + 1);
  game.AwaitAnswer();
  ASSERT_TRUE(engine::ui::IsShown(*game.panel));
  EXPECT_FALSE(game.world.applicationPaused());
  EXPECT_EQ(game.world.time().timeScale, 1.0f) << "the panel stops nothing";

  // A finger anywhere but on the button steers, the banner's own text included.
  for (const char* from : {"HUD/Game/JoystickPanel", "InternetCheck/NoInternetPanel/Hint"}) {
    SCOPED_TRACE(from);
    const glm::vec3 before = game.PlayerPosition();
    game.Drag(game.CentreOf(from), 30);
    EXPECT_GT(glm::distance(game.PlayerPosition(), before), 1.0f) << "the player walked with the panel up";
  }

  // The button, tapped as a player would, over the joystick's panel: no settings screen
  // here, so it says why and brings the next check forward to 150 steps (3 s).
  server.SetResponse(LoopbackHttpServer::Reply(204, "No Content"));
  game.Tap(game.CentreOf(kButton));
  EXPECT_EQ(game.log.Count("Failed to open WiFi settings: "), 1u);
  const uint64_t tapped = game.stepsSinceStart();
  const int counter = game.check->Counter;
  EXPECT_GE(counter, InternetCheck::kCounterAfterWiFiSettings);
  // The tap spans two frames of at most one step each, so the counter may have moved from 2850 to
  // 2852 at most.
  EXPECT_LE(counter, InternetCheck::kCounterAfterWiFiSettings + 2) << "set by the tap, a frame or so ago";
  // With a counter of 2851, for example, 3000 - 2851 = 149 steps remain, and one more is added as
  // margin.
  game.StepUntilSteps(tapped + static_cast<uint64_t>(InternetCheck::kStepsBetweenProbes - counter) + 1);
  EXPECT_EQ(game.probe().requestsSent(), 2u);
  game.AwaitAnswer();
  EXPECT_FALSE(game.panel->activeSelf()) << "back online: the panel goes";
  EXPECT_EQ(game.log.Count("Internet is available!"), 1u);
}

// Two halves make the proof: the shipped file leaves the endpoint empty, and the game scene run
// with an empty endpoint sends nothing.
TEST(InternetCheckInTheGame, TheShippedSettingsProbeNothing) {
  engine::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.MergeFile(std::string(SHOPSTACK_CONTENT_DIR) + "/settings.json", error)) << error;
  EXPECT_EQ(settings.GetString(engine::SettingKeys::kProbeUrl), "");
  GameSceneWatch game("", 5.0);
  ASSERT_TRUE(game.loaded) << game.error;
  // Runs past two due checks, at 3000 and 6000 steps, so the single notice counted below also
  // shows that it is not repeated at each check.
  game.StepUntilSteps(2 * InternetCheck::kStepsBetweenProbes + 1);
  EXPECT_EQ(game.probe().requestsSent(), 0u);
  EXPECT_FALSE(game.panel->activeSelf()) << "an unwatched network never shows the panel";
  EXPECT_EQ(game.log.Count("no probe endpoint is set (network.probeUrl); the network is not watched"), 1u);
}

}  // namespace
