#pragma once
// The event analytics service: named events with optional named parameters, consent per
// consent type, collection switched on by the game once the service's dependency check has
// passed, and the standard login event. Events go to the world's AnalyticsFile as lines
//
//   {"service":"event","time":"2026-12-25T16:40:00.123Z","name":"Quenlio_Unlock_Items_",
//    "params":{"Quenlo_Unlock_Items_":"Machine1_Type_Machine__Shop1"}}
//
// Nothing is written unless analytics storage is granted. Events logged while collection is
// off are held (the first kMaxHeldEvents) and written, in order, when it is switched on with
// storage granted; refusing storage drops them. Names, keys and texts are kept as given up
// to kMaxTextBytes each, and at most kMaxParameters parameters an event.
//
// Threads: every call is a main-loop call. The dependency check alone runs on a worker
// thread; its answer waits there until Deliver (called by AnalyticsServices at the start of
// each frame) hands it to the callback on the main loop, so the callback may use the
// service (and the game) freely.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class AnalyticsFile;

enum class ConsentType { AdUserData = 0, AnalyticsStorage = 1, AdPersonalization = 2, AdStorage = 3 };
enum class ConsentStatus { Denied = 0, Granted = 1 };

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  AnalyticsParameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
  AnalyticsParameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}
  AnalyticsParameter(std::string name, double value) : name(std::move(name)), value(value) {}
  std::string name;
  std::variant<std::string, double> value;
};

class EventAnalytics {
 public:
  static constexpr const char* kEventLogin = "login";
  static constexpr size_t kMaxHeldEvents = 256;
  static constexpr size_t kMaxParameters = 25;
  static constexpr size_t kMaxTextBytes = 1024;

  // Runs on the worker thread; Available or why not (`reason`).
  using DependencyCheck = std::function<DependencyStatus(std::string& reason)>;
  using DependencyCallback = std::function<void(DependencyStatus status, const std::string& reason)>;

  // `check` empty: the desktop check, that the analytics file can be appended to.
  EventAnalytics(AnalyticsFile& file, DependencyCheck check = {});
  // Waits for a check still running (it only looks at a file) and drops its answer.
  ~EventAnalytics();
  EventAnalytics(const EventAnalytics&) = delete;
  EventAnalytics& operator=(const EventAnalytics&) = delete;

  void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent);
  ConsentStatus consent(ConsentType type) const { return consent_[static_cast<size_t>(type)]; }

  // Starts the check on a worker thread; `done` runs inside a later Deliver. A request while
  // a check is running waits for that check's answer.
  void CheckAndFixDependenciesAsync(DependencyCallback done);
  bool checking() const { return !waiting_.empty(); }
  void Deliver();
  // For tests and tools: blocks until the running check has an answer for Deliver, or
  // `timeout` passes. True when it has one (or none is running).
  bool WaitForCheck(std::chrono::milliseconds timeout);

  void SetAnalyticsCollectionEnabled(bool enabled);
  bool collectionEnabled() const { return collecting_; }

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

  size_t heldCount() const { return held_.size(); }
  uint64_t eventsDropped() const { return dropped_; }

 private:
  void Keep(std::string line);
  void JoinWorker();

  AnalyticsFile& file_;
  DependencyCheck check_;
  std::array<ConsentStatus, 4> consent_{};  // denied until set
  bool collecting_ = false;
  std::vector<std::string> held_;
  uint64_t dropped_ = 0;
  std::vector<DependencyCallback> waiting_;  // main loop only

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<std::pair<DependencyStatus, std::string>> answer_;
  std::atomic<bool> hasAnswer_{false};
  std::thread worker_;
};

}  // namespace engine
