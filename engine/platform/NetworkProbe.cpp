#include "engine/platform/NetworkProbe.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Settings.h"

namespace engine {
namespace {

// Per transfer, owned by the worker.
struct Transfer {
  ProbeId id = 0;
  CURL* easy = nullptr;
  int status = 0;          // of the last complete header block
  bool opened = false;     // a final status line and its headers arrived
};

// Curl is set up once per process; 7.84 and later make this safe from any thread, and
// it runs on the main thread before the first worker anyway.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Status line: "HTTP/1.1 204 No Content"; the block ends with an empty line. Interim
  // (1xx) blocks are followed by the real one.
  if (bytes >= 5 && std::equal(data, data + 5, "HTTP/")) {
    t->opened = false;
    t->status = 0;
    const char* end = data + bytes;
    const char* p = std::find(static_cast<const char*>(data), end, ' ');
    int code = 0;
    if (p != end)
      for (++p; p < end && *p >= '0' && *p <= '9' && code < 1000; ++p) code = code * 10 + (*p - '0');
    t->status = code;
  } else if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n')) {
    if (t->status >= 200) t->opened = true;
  }
  return bytes;
}

// The response is open once the body starts; nothing of it is wanted, so the transfer
// stops here (a captive portal's page is not downloaded).
size_t OnBody(char*, size_t, size_t, void*) { return 0; }

ProbeOutcome OutcomeOf(const Transfer& t, CURLcode code) {
  ProbeOutcome o;
  o.sent = true;
  if (t.opened) {
    o.status = t.status;
    o.available = t.status < 400;
    o.failure = o.available ? ProbeFailure::None : ProbeFailure::ErrorStatus;
    if (!o.available) o.reason = "the server answered " + std::to_string(t.status);
    return o;
  }
  o.failure = code == CURLE_OPERATION_TIMEDOUT ? ProbeFailure::TimedOut : ProbeFailure::Transport;
  o.reason = code == CURLE_OK ? "no response" : curl_easy_strerror(code);
  return o;
}

}  // namespace

const char* ProbeFailureName(ProbeFailure failure) {
  switch (failure) {
    case ProbeFailure::None: return "None";
    case ProbeFailure::NotConfigured: return "NotConfigured";
    case ProbeFailure::NoNetwork: return "NoNetwork";
    case ProbeFailure::ErrorStatus: return "ErrorStatus";
    case ProbeFailure::Transport: return "Transport";
    case ProbeFailure::TimedOut: return "TimedOut";
  }
  return "?";
}

NetworkProbe::Config NetworkProbe::ConfigFrom(const Settings& settings) {
  Config c;
  c.url = settings.GetString(SettingKeys::kProbeUrl);
  c.timeoutSeconds = settings.GetNumber(SettingKeys::kProbeTimeoutSeconds, kDefaultTimeoutSeconds);
  return c;
}

NetworkProbe::NetworkProbe() : NetworkProbe(Config{}) {}

NetworkProbe::NetworkProbe(Config config) : config_(std::move(config)), reachability_(&SystemHasNetwork) {
  if (!(config_.timeoutSeconds > 0.0) || !std::isfinite(config_.timeoutSeconds))
    config_.timeoutSeconds = kDefaultTimeoutSeconds;
  // Once a minute at most, a handful in flight: room up front keeps Deliver allocation-free.
  waiting_.reserve(8);
  ready_.reserve(8);
  delivering_.reserve(8);
  requests_.reserve(8);
  cancels_.reserve(8);
  finished_.reserve(8);
}

NetworkProbe::~NetworkProbe() {
  stop_ = true;
  if (worker_.joinable()) {
    Wake();
    worker_.join();
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool NetworkProbe::SystemHasNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // cannot tell: let the request find out
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

ProbeId NetworkProbe::Probe(Callback done) {
  const ProbeId id = nextId_++;
  waiting_.push_back({id, std::move(done)});
  ProbeOutcome immediate;
  if (!configured()) {
    immediate.failure = ProbeFailure::NotConfigured;
    immediate.reason = "no probe endpoint is set";
  } else if (reachability_ && !reachability_()) {
    immediate.failure = ProbeFailure::NoNetwork;
    immediate.reason = "no network";
  } else if (!CurlReady()) {
    immediate.failure = ProbeFailure::Transport;
    immediate.reason = "the HTTP library could not start";
  } else {
    StartWorker();
    if (multi_) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(id);
      }
      ++sent_;
      Wake();
      return id;
    }
    immediate.failure = ProbeFailure::Transport;
    immediate.reason = "the HTTP library could not start";
  }
  ready_.push_back({id, std::move(immediate)});
  return id;
}

void NetworkProbe::Cancel(ProbeId id) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; });
  if (it == waiting_.end()) return;
  waiting_.erase(it);
  std::erase_if(ready_, [id](const Finished& f) { return f.id == id; });
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(id);
    }
    Wake();
  }
}

bool NetworkProbe::pending(ProbeId id) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; });
}

void NetworkProbe::Deliver() {
  if (inDeliver_) return;  // a callback asked for delivery: the outer call carries on
  inDeliver_ = true;
  delivering_.clear();
  std::swap(delivering_, ready_);
  if (hasFinished_.exchange(false)) {
    std::lock_guard lock(mutex_);
    for (auto& f : finished_) delivering_.push_back(std::move(f));
    finished_.clear();
  }
  for (Finished& f : delivering_) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.id == f.id; });
    if (it == waiting_.end()) continue;  // cancelled after it finished
    Callback done = std::move(it->done);
    waiting_.erase(it);
    if (done) done(f.outcome);
  }
  delivering_.clear();
  inDeliver_ = false;
}

bool NetworkProbe::WaitForFinished(std::chrono::milliseconds timeout) {
  if (!ready_.empty()) return true;
  std::unique_lock lock(mutex_);
  return finishedSignal_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
}

void NetworkProbe::StartWorker() {
  if (worker_.joinable()) return;
  if (!multi_) multi_ = curl_multi_init();
  if (!multi_) return;
  worker_ = std::thread([this] { WorkerLoop(); });
}

void NetworkProbe::Wake() {
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void NetworkProbe::WorkerLoop() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<Transfer*> active;
  std::vector<ProbeId> newRequests, newCancels;
  std::vector<Finished> done;
  const long timeoutMs = std::max(1L, std::lround(config_.timeoutSeconds * 1000.0));

  auto finish = [&](Transfer* t) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    active.erase(std::find(active.begin(), active.end(), t));
    delete t;
  };

  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      newRequests.swap(requests_);
      newCancels.swap(cancels_);
    }
    for (ProbeId id : newRequests) {
      auto* t = new Transfer{id, curl_easy_init()};
      if (!t->easy) {
        done.push_back({id, ProbeOutcome{false, false, 0, ProbeFailure::Transport, "the HTTP library could not start"}});
        delete t;
        continue;
      }
      CURL* e = t->easy;
      curl_easy_setopt(e, CURLOPT_URL, config_.url.c_str());
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
      curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
      curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
      // Loopback is never sent through a proxy; anything else follows the user's setup.
      curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
      curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
      curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
      curl_easy_setopt(e, CURLOPT_PRIVATE, t);
#if LIBCURL_VERSION_NUM >= 0x075700
      // Abandoning a transfer must not wait for a name lookup still running.
      curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
      if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        done.push_back({id, ProbeOutcome{false, false, 0, ProbeFailure::Transport, "the HTTP library could not start"}});
        curl_easy_cleanup(e);
        delete t;
        continue;
      }
      active.push_back(t);
    }
    newRequests.clear();
    // After the new requests: a cancel can come in the same batch as its own request.
    for (ProbeId id : newCancels) {
      auto it = std::find_if(active.begin(), active.end(), [id](Transfer* t) { return t->id == id; });
      if (it != active.end()) finish(*it);
    }
    newCancels.clear();

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      done.push_back({t->id, OutcomeOf(*t, msg->data.result)});
      finish(t);
    }
    if (!done.empty()) {
      {
        std::lock_guard lock(mutex_);
        for (auto& f : done) finished_.push_back(std::move(f));
        hasFinished_ = true;
      }
      finishedSignal_.notify_all();
      done.clear();
    }
    if (stop_) break;
    // Sleeps until a socket is ready, curl's own timer is due, or the main loop wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  while (!active.empty()) finish(active.back());
}

}  // namespace engine
