// The connectivity probe against a server of the test's own on 127.0.0.1. The probe talks
// to a real socket on a worker thread, so the frame loop below waits on the probe's
// "finished" signal for at most 50 ms a frame (the only real-time waits here), over a
// bounded number of frames; answers are asserted on, never how long they took.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/LoopbackHttpServer.h"

namespace engine {
namespace {

using probe_test::LoopbackHttpServer;

// Simulated seconds handed to World::Step; it is unrelated to the real time spent waiting in
// kFrameWait.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 200;  // x 50 ms: gives up after 10 s
constexpr auto kFrameWait = std::chrono::milliseconds(50);

// Goes through Merge, so the probe gets settings that passed the same checks as a file's. The URL
// is pasted into the JSON unescaped and must not hold quotes or backslashes. A time-out of 0.3 is
// written as 0.300000. If the merge fails the test is marked failed but carries on with the
// settings as they are.
Settings ProbeSettings(const std::string& url, double timeoutSeconds) {
  Settings settings;
  std::string error;
  const std::string text = "{\"network\": {\"probeUrl\": \"" + url + "\", \"probeTimeoutSeconds\": " +
                           std::to_string(timeoutSeconds) + "}}";
  EXPECT_TRUE(settings.Merge(text, "probe-test.json", error)) << error;
  return settings;
}

// A world with the platform services as its module, plus the loop that drives a probe to its
// answer. Tests declare the server first, so the world and its worker go before the server does.
class ProbeWorld {
 public:
  // The initialisers run in the order the members are declared: services is built from world, so
  // world has to stay declared above it.
  explicit ProbeWorld(const std::string& url, double timeoutSeconds = 3.0)
      : world(std::make_unique<World>()),
        services(world->AddModule(std::make_unique<PlatformServices>(ProbeSettings(url, timeoutSeconds)))) {
    probe().SetReachability([] { return true; });  // the test's network is loopback
  }

  NetworkProbe& probe() { return services->networkProbe(); }

  // Starts a probe and steps the world until its answer is applied.
  std::optional<ProbeOutcome> ProbeAndStep() {
    std::optional<ProbeOutcome> answer;
    // Probe returns before the answer is known. The callback runs inside a later Step and fills
    // the local, which is why the loop below checks it after each frame.
    probe().Probe([&answer](const ProbeOutcome& o) { answer = o; });
    StepUntil([&] { return answer.has_value(); });
    return answer;
  }

  // Tests done before each frame, waits up to kFrameWait for the worker, then steps so that a
  // finished answer is applied. It gives up silently after kMaxFrames, so callers must check their
  // condition again.
  template <class Done>
  void StepUntil(Done done) {
    for (int i = 0; i < kMaxFrames && !done(); ++i) {
      probe().WaitForFinished(kFrameWait);
      world->Step(kFrame);
    }
  }

  std::unique_ptr<World> world;
  // Not owned: the world took the module over in AddModule, so this pointer is good for as long as
  // world is.
  PlatformServices* services;
};

struct AnswerCase {
  const char* label;
  std::string response;
  bool available;
  int status;
  ProbeFailure failure;
};

// Statuses 204, 200 and 302 count as available, even for a login page; 404 and 500 do not, yet
// their status is still reported. A reply that is not HTTP leaves the status at 0 and is a
// Transport failure.
TEST(NetworkProbeTest, AnswersFollowWhetherTheResponseOpened) {
  const AnswerCase cases[] = {
      {"204, the endpoint's own answer", LoopbackHttpServer::Reply(204, "No Content"), true, 204, ProbeFailure::None},
      {"200 with a captive portal's login page", LoopbackHttpServer::Reply(200, "OK", "<html><form>log in</form></html>"),
       true, 200, ProbeFailure::None},
      {"302 to a login page, not followed",
       LoopbackHttpServer::Reply(302, "Found", "", "Location: http://127.0.0.1:1/login\r\n"), true, 302,
       ProbeFailure::None},
      {"500", LoopbackHttpServer::Reply(500, "Internal Server Error", "broken"), false, 500, ProbeFailure::ErrorStatus},
      {"404", LoopbackHttpServer::Reply(404, "Not Found"), false, 404, ProbeFailure::ErrorStatus},
      {"not HTTP at all", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, 0, ProbeFailure::Transport},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh server and world for each case, so the counts of one request below belong to this
    // case alone.
    LoopbackHttpServer server(c.response);
    ASSERT_TRUE(server.running());
    ProbeWorld w(server.url());
    std::optional<ProbeOutcome> answer = w.ProbeAndStep();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->available, c.available);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->failure, c.failure) << ProbeFailureName(answer->failure) << ": " << answer->reason;
    EXPECT_TRUE(answer->sent);
    // A reason is given exactly when the probe is unavailable.
    EXPECT_EQ(answer->reason.empty(), c.available);
    EXPECT_EQ(answer->reason.find("127.0.0.1"), std::string::npos) << "a reason never names the host";
    // Following the 302 would not add a request here, as its target is another port, but it would
    // lose the status 302 checked above. The assert also protects the index on the next line.
    ASSERT_EQ(server.requests(), 1) << "one GET, no redirect followed";
    EXPECT_EQ(server.requestLines()[0], "GET /generate_204 HTTP/1.1");
    EXPECT_EQ(w.probe().requestsSent(), 1u);
    EXPECT_EQ(w.probe().pendingCount(), 0u);
  }
}

TEST(NetworkProbeTest, NoServerAndNoAnswerAreUnavailable) {
  {
    SCOPED_TRACE("a closed port");
    const int port = LoopbackHttpServer::ClosedPort();
    // ClosedPort gives 0 when it could not bind, and then there is no port to test with.
    ASSERT_NE(port, 0);
    ProbeWorld w("http://127.0.0.1:" + std::to_string(port) + "/generate_204");
    std::optional<ProbeOutcome> answer = w.ProbeAndStep();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->available);
    // A refused connection still counts as sent: the flag tells an attempt that failed from a
    // probe that was never tried.
    EXPECT_TRUE(answer->sent);
    EXPECT_EQ(answer->failure, ProbeFailure::Transport) << answer->reason;
    EXPECT_EQ(answer->status, 0);
  }
  {
    SCOPED_TRACE("a server that reads the request and never answers: the time-out ends it");
    LoopbackHttpServer server("");
    // 0.3 s is far below the 10 s that StepUntil allows, so a missing answer means the time-out
    // did not work, not that the loop was too short.
    ProbeWorld w(server.url(), 0.3);
    std::optional<ProbeOutcome> answer = w.ProbeAndStep();
    ASSERT_TRUE(answer.has_value()) << "no answer within the frame bound";
    EXPECT_FALSE(answer->available);
    EXPECT_EQ(answer->failure, ProbeFailure::TimedOut) << answer->reason;
    EXPECT_EQ(server.requests(), 1);
  }
}

TEST(NetworkProbeTest, AnswersAreAppliedOnlyByTheMainLoop) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(204, "No Content"));
  ProbeWorld w(server.url());
  std::optional<ProbeOutcome> answer;
  std::thread::id ranOn;
  w.probe().Probe([&](const ProbeOutcome& o) {
    answer = o;
    ranOn = std::this_thread::get_id();
  });
  bool finished = false;
  // Waits without stepping, which separates the worker being done from the answer being applied.
  // ProbeAndStep would hide the difference.
  for (int i = 0; i < kMaxFrames && !finished; ++i) finished = w.probe().WaitForFinished(kFrameWait);
  ASSERT_TRUE(finished) << "the worker never finished the request";
  EXPECT_FALSE(answer.has_value()) << "finished, but nothing is applied before the next frame";
  // The first probe of a new world has id 1. It stays pending after the worker is done, until a
  // step applies its answer.
  EXPECT_TRUE(w.probe().pending(1));

  w.world->Step(kFrame);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->available);
  // The callback must run on the thread that calls Step, so handlers can touch the world without
  // locking.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(w.probe().pending(1));
}

// Each case removes one precondition and keeps the other, so the failure shows which was missing.
TEST(NetworkProbeTest, NothingIsSentWithoutNetworkOrEndpoint) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(204, "No Content"));
  struct Case {
    const char* label;
    std::string url;
    bool reachable;
    ProbeFailure failure;
  } cases[] = {
      {"airplane mode", server.url(), false, ProbeFailure::NoNetwork},
      {"no endpoint set", "", true, ProbeFailure::NotConfigured},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProbeWorld w(c.url);
    // Replaces the always-reachable answer that the ProbeWorld constructor put in.
    w.probe().SetReachability([&c] { return c.reachable; });
    std::optional<ProbeOutcome> answer;
    w.probe().Probe([&](const ProbeOutcome& o) { answer = o; });
    EXPECT_FALSE(answer.has_value()) << "even a ready answer waits for the main loop";
    // One step with no wait is enough, because no request went out that could take time.
    w.world->Step(kFrame);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->available);
    EXPECT_FALSE(answer->sent);
    EXPECT_EQ(answer->failure, c.failure);
    EXPECT_EQ(w.probe().requestsSent(), 0u);
  }
  EXPECT_EQ(server.requests(), 0);
}

TEST(NetworkProbeTest, EachProbeGetsItsOwnAnswerAndCancelledOnesNone) {
  LoopbackHttpServer server(LoopbackHttpServer::Reply(204, "No Content"));
  ProbeWorld w(server.url());
  int first = 0, second = 0, cancelled = 0;
  // A good answer adds 1 and a bad one 100. Two good answers give 1 and 1, a failure shows as 100,
  // and an answer delivered twice shows as 2; any of these also ends the wait below.
  w.probe().Probe([&](const ProbeOutcome& o) { first += o.available ? 1 : 100; });
  ProbeId dropped = w.probe().Probe([&](const ProbeOutcome&) { ++cancelled; });
  w.probe().Probe([&](const ProbeOutcome& o) { second += o.available ? 1 : 100; });
  w.probe().Cancel(dropped);
  // Three were started and one cancelled. The count drops at once, and the other two stay pending
  // since no frame has run yet.
  EXPECT_EQ(w.probe().pendingCount(), 2u);
  w.StepUntil([&] { return first + second >= 2; });
  // One more frame for a cancelled request that might still have come back.
  w.world->Step(kFrame);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(w.probe().pendingCount(), 0u);
}

TEST(NetworkProbeTest, AProbeInFlightDiesWithItsWorld) {
  LoopbackHttpServer server("");  // holds every request open
  // Declared outside the block so that it outlives the world and can be read once the world is
  // gone.
  bool ran = false;
  {
    ProbeWorld w(server.url(), 30.0);
    w.probe().Probe([&](const ProbeOutcome&) { ran = true; });
    // The server counts a request once it has read the whole head. Ending the world sooner could
    // close a connection whose request was not read, and WaitForHangUp does not count those.
    w.StepUntil([&] { return server.requests() == 1; });
    ASSERT_EQ(server.requests(), 1);
  }  // the world goes while the request is out: its worker is stopped and joined here
  EXPECT_FALSE(ran);
  // The connection was dropped by the world's end, not left to run into its 30 s time-out.
  EXPECT_TRUE(server.WaitForHangUp(std::chrono::seconds(5)));
}

}  // namespace
}  // namespace engine
