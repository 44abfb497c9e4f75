#pragma once
// The connectivity probe: one HTTP GET to an endpoint that answers 204, on a worker thread,
// with the answer handed back on the main loop.
//
//   ProbeId id = probe.Probe([](const ProbeOutcome& o) { panel->SetActive(!o.available); });
//   ...  // each frame, PlatformServices::BeginFrame calls probe.Deliver()
//
// What counts as available: the response opened, that is a status line and headers arrived
// with a status below 400. 204 is the expected answer; a captive network's 200 login page or
// a redirect also opens, so it counts as available too (the player is on a network, just
// not past its portal). 4xx and 5xx statuses, no route, a refused or reset connection and
// the time-out are unavailable. The body is never read: the transfer ends at its first byte.
// Redirects are not followed.
//
// Before any request the platform's reachability flag is asked (by default: is any network
// interface other than loopback up with an address); when it says no network, the answer is
// unavailable without a request. With no endpoint configured nothing is sent and the answer
// says so (`ProbeFailure::NotConfigured`).
//
// Threads: Probe, Cancel and Deliver are main-loop calls, and callbacks only ever run inside
// Deliver. The worker owns the transfers; it shares only a request queue and a finished
// queue with the main loop. Destroying the probe stops the worker and joins it: transfers
// still in flight are abandoned at once (a slow name lookup is left to finish on its own),
// and their callbacks never run.
//
// Neither the endpoint nor anything the server sent is ever logged or put in a reason.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Settings;

enum class ProbeFailure {
  None,           // available
  NotConfigured,  // no endpoint set: nothing was sent
  NoNetwork,      // the reachability flag said no network: nothing was sent
  ErrorStatus,    // the server answered 400 or above
  Transport,      // no route, refused, reset, bad answer, ...
  TimedOut,       // no response within the time-out
};
const char* ProbeFailureName(ProbeFailure failure);

struct ProbeOutcome {
  bool available = false;
  bool sent = false;  // a request went out
  int status = 0;     // HTTP status of the opened response; 0 when none opened
  ProbeFailure failure = ProbeFailure::None;
  std::string reason;  // for failures: a short text naming no host ("Couldn't connect to server")
};

using ProbeId = uint64_t;  // 0 is no probe

class NetworkProbe {
 public:
  struct Config {
    std::string url;              // "" = probe nothing
    double timeoutSeconds = 5.0;  // whole request [Limit: > 0]
  };
  using Callback = std::function<void(const ProbeOutcome&)>;
  using ReachabilityQuery = std::function<bool()>;

  // network.probeUrl and network.probeTimeoutSeconds (5 s when absent).
  static Config ConfigFrom(const Settings& settings);
  static constexpr double kDefaultTimeoutSeconds = 5.0;

  NetworkProbe();  // no endpoint: probes send nothing
  explicit NetworkProbe(Config config);
  ~NetworkProbe();
  NetworkProbe(const NetworkProbe&) = delete;
  NetworkProbe& operator=(const NetworkProbe&) = delete;

  bool configured() const { return !config_.url.empty(); }
  double timeoutSeconds() const { return config_.timeoutSeconds; }

  // Starts a probe; `done` runs once, inside a later Deliver, unless cancelled. The answer
  // for no endpoint or no network is ready at once and delivered the same way.
  ProbeId Probe(Callback done);
  // `done` of that probe will not run; its transfer is abandoned. Unknown ids are ignored.
  void Cancel(ProbeId id);
  bool pending(ProbeId id) const;
  size_t pendingCount() const { return waiting_.size(); }

  // Runs the callbacks of every probe finished since the last call, in the order they
  // finished. A callback may start or cancel probes.
  void Deliver();

  // The reachability flag; the default looks at the system's network interfaces.
  void SetReachability(ReachabilityQuery query) { reachability_ = std::move(query); }
  static bool SystemHasNetwork();

  // Requests that went out (airplane mode and no endpoint send none).
  uint64_t requestsSent() const { return sent_; }

  // For tests and tools that have no network of their own to wait on: blocks the calling
  // (main) thread until some probe has finished and waits for Deliver, or `timeout` passes.
  // True when one has.
  bool WaitForFinished(std::chrono::milliseconds timeout);

 private:
  struct Waiting {
    ProbeId id;
    Callback done;
  };
  struct Finished {
    ProbeId id;
    ProbeOutcome outcome;
  };

  void StartWorker();
  void WorkerLoop();
  void Wake();

  Config config_;
  ReachabilityQuery reachability_;
  ProbeId nextId_ = 1;
  uint64_t sent_ = 0;
  std::vector<Waiting> waiting_;        // main loop only
  std::vector<Finished> ready_;         // main loop only: answers that needed no request
  std::vector<Finished> delivering_;    // main loop only: reused by Deliver
  bool inDeliver_ = false;

  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable finishedSignal_;
  std::vector<ProbeId> requests_;
  std::vector<ProbeId> cancels_;
  std::vector<Finished> finished_;
  std::atomic<bool> hasFinished_{false};
  std::atomic<bool> stop_{false};

  void* multi_ = nullptr;  // the worker's transfer set (CURLM*), woken from the main loop
  std::thread worker_;
};

}  // namespace engine
