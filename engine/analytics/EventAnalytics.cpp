/*
 * Turns events into JSON lines, decides whether each is written, held or dropped, and runs a
 * dependency check off the main loop. LogEvent builds the line at once, so a held event keeps the
 * time it was logged; SetAnalyticsCollectionEnabled later sends held lines through Keep, which
 * looks at consent again. A check's answer goes from the worker into answer_, and Deliver hands it
 * to the callbacks in waiting_, which run only if Deliver keeps being called.
 */
#include "engine/analytics/EventAnalytics.h"

#include "engine/analytics/AnalyticsFile.h"

namespace engine {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

EventAnalytics::EventAnalytics(AnalyticsFile& file, DependencyCheck check) : file_(file), check_(std::move(check)) {
  if (!check_) {
    // The path is copied: the worker never touches the file object the main loop writes.
    check_ = [path = file_.path()](std::string& reason) {
      return AnalyticsFile::CheckWritable(path, reason) ? DependencyStatus::Available
                                                        : DependencyStatus::UnavailableOther;
    };
  }
}

EventAnalytics::~EventAnalytics() { JoinWorker(); }

void EventAnalytics::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

// Types missing from `consent` keep their earlier status. Held events are dropped whenever storage
// is not granted after the call, even if the call did not mention storage.
void EventAnalytics::SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent) {
  for (const auto& [type, status] : consent) consent_[static_cast<size_t>(type)] = status;
  if (consent_[static_cast<size_t>(ConsentType::AnalyticsStorage)] != ConsentStatus::Granted) {
    dropped_ += held_.size();
    held_.clear();
  }
}

void EventAnalytics::CheckAndFixDependenciesAsync(DependencyCallback done) {
  waiting_.push_back(std::move(done));
  // waiting_ is emptied only by Deliver, so a second entry means a check is running or its answer
  // is undelivered; the new callback shares that answer.
  if (waiting_.size() > 1) return;
  JoinWorker();  // a finished check whose answer was delivered
  hasAnswer_ = false;
  worker_ = std::thread([this, check = check_] {
    std::string reason;
    const DependencyStatus status = check(reason);
    {
      // Set under the lock: a main loop woken by WaitForCheck must see the answer in its very
      // next Deliver, or a frame-counted test (and a frame-exact run) would drift by a frame.
      std::lock_guard<std::mutex> lock(mutex_);
      answer_.emplace(status, std::move(reason));
      hasAnswer_ = true;
    }
    answered_.notify_all();
  });
}

bool EventAnalytics::WaitForCheck(std::chrono::milliseconds timeout) {
  if (waiting_.empty()) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  return answered_.wait_for(lock, timeout, [this] { return answer_.has_value(); });
}

void EventAnalytics::Deliver() {
  // The atomic flag lets a frame without an answer return without taking the lock.
  if (!hasAnswer_) return;
  std::pair<DependencyStatus, std::string> answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answer = std::move(*answer_);
    answer_.reset();
  }
  hasAnswer_ = false;
  JoinWorker();
  std::vector<DependencyCallback> callbacks;
  // The list is emptied and the worker joined before the callbacks run, so a callback may request
  // another check: it finds waiting_ empty and starts a new thread.
  callbacks.swap(waiting_);
  for (DependencyCallback& done : callbacks)
    if (done) done(answer.first, answer.second);
}

void EventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  collecting_ = enabled;
  if (!collecting_) return;
  std::vector<std::string> held;
  held.swap(held_);
  for (std::string& line : held) Keep(std::move(line));
}

void EventAnalytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void EventAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  // With collection off, consent is not needed yet: the event is held and Keep decides when
  // collection starts.
  if (consent(ConsentType::AnalyticsStorage) != ConsentStatus::Granted && collecting_) {
    ++dropped_;
    return;
  }
  std::string line = "{\"service\":\"event\",\"time\":\"" + AnalyticsTimestamp() + "\",\"name\":";
  AppendJsonString(line, name, kMaxTextBytes);
  if (!parameters.empty()) {
    line += ",\"params\":{";
    // Parameters past the limit are left out without a count: of 30, the first 25 are written.
    const size_t count = std::min(parameters.size(), kMaxParameters);
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) line += ',';
      AppendJsonString(line, parameters[i].name, kMaxTextBytes);
      line += ':';
      if (const auto* text = std::get_if<std::string>(&parameters[i].value))
        AppendJsonString(line, *text, kMaxTextBytes);
      else
        AppendJsonNumber(line, std::get<double>(parameters[i].value));
    }
    line += '}';
  }
  line += '}';
  if (!collecting_) {
    // The earliest events win: with 256 held, the 257th is counted as dropped.
    if (held_.size() < kMaxHeldEvents)
      held_.push_back(std::move(line));
    else
      ++dropped_;
    return;
  }
  Keep(std::move(line));
}

void EventAnalytics::Keep(std::string line) {
  if (consent(ConsentType::AnalyticsStorage) != ConsentStatus::Granted) {
    ++dropped_;
    return;
  }
  // A line the file could not keep counts here as well as in the file's own dropped count.
  if (!file_.Append(line)) ++dropped_;
}

}  // namespace engine
