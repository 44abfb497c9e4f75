// The connectivity watch against a server of the test's own on 127.0.0.1. Steps are fixed
// 0.02 s frames (one physics step each). While a probe is out, a frame first waits up to
// 50 ms for the probe's worker (the only real-time wait: a real socket is involved), over
// a bounded number of frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "engine/ui/Operations.h"
#include "game/GameModule.h"
#include "game/services/InternetCheck.h"
#include "tests/engine/platform/LoopbackHttpServer.h"

namespace {

using engine::probe_test::LoopbackHttpServer;

constexpr double kStep = 0.02;
constexpr int kMaxWaitFrames = 200;  // x 50 ms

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
    probe().SetReachability([reachable] { return reachable; });
    panel = world.CreateObject("NoInternetPanel");
    panel->SetActive(false);
    check = world.CreateObject("InternetCheck")->AddComponent<InternetCheck>();
    check->noInternetPanel = panel;
  }

  engine::NetworkProbe& probe() { return services->networkProbe(); }
  uint64_t steps() const { return world.time().fixedStepCount; }

  void StepTo(uint64_t fixedSteps) {
    while (steps() < fixedSteps) world.Step(kStep);
    ASSERT_EQ(steps(), fixedSteps);
  }
  // Steps until the probe that is out has been answered and applied.
  void AwaitAnswer() {
    for (int i = 0; i < kMaxWaitFrames && check->probing(); ++i) {
      probe().WaitForFinished(std::chrono::milliseconds(50));
      world.Step(kStep);
    }
    ASSERT_FALSE(check->probing()) << "no answer within the frame bound";
  }

  engine::LogCapture log;
  engine::World world;
  engine::PlatformServices* services;
  engine::GameObject* panel = nullptr;
  InternetCheck* check = nullptr;
};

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
  ASSERT_TRUE(button->invoke(*w.check, engine::ui::ButtonCall{}));
  EXPECT_EQ(w.check->Counter, 2850);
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
  w.panel->SetActive(true);
  w.StepTo(3001);
  EXPECT_EQ(w.log.Count("no probe endpoint is set (network.probeUrl); the network is not watched"), 1u);
  EXPECT_EQ(w.log.Count("Internet is"), 0u);
  EXPECT_TRUE(w.panel->activeSelf()) << "left alone";
  EXPECT_EQ(w.probe().requestsSent(), 0u);
  EXPECT_FALSE(w.check->probing());
}

}  // namespace
