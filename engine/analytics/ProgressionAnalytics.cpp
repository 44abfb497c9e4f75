/*
 * Turns progression and design events into one JSON object per line and appends each line to the
 * AnalyticsFile the service was built with. Both event methods pass through Ready() first, so
 * nothing is built or written until Initialize has run. Refused events and failed appends share
 * the counter dropped_.
 */
#include "engine/analytics/ProgressionAnalytics.h"

#include <string>

#include "engine/analytics/AnalyticsFile.h"
#include "engine/analytics/EventAnalytics.h"
#include "engine/core/Log.h"

namespace engine {

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    case ProgressionStatus::Undefined:
      break;
  }
  // Also reached by a value cast from an integer that matches no enumerator.
  return "Undefined";
}

// Counts the drop itself, so callers just return on false. The count rises at every refusal, the
// warning comes once.
bool ProgressionAnalytics::Ready() {
  if (initialized_) return true;
  ++dropped_;
  if (!warnedUninitialized_) Log::Warning("Analytics: a progression event before the service was initialised");
  warnedUninitialized_ = true;
  return false;
}

void ProgressionAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view level1,
                                               std::string_view level2) {
  if (!Ready()) return;
  // Tested after Ready(), so an event that is both early and of a bad status is counted once.
  if (status != ProgressionStatus::Start && status != ProgressionStatus::Complete &&
      status != ProgressionStatus::Fail) {
    ++dropped_;
    if (!warnedStatus_)
      Log::Warning("Analytics: a progression event of status " + std::to_string(static_cast<int>(status)) +
                   " (only 1 to 3 are progressions)");
    warnedStatus_ = true;
    return;
  }
  std::string line = "{\"service\":\"progression\",\"time\":\"" + AnalyticsTimestamp() + "\",\"status\":\"" +
                     ProgressionStatusName(status) + "\",\"levels\":[";
  AppendJsonString(line, level1, EventAnalytics::kMaxTextBytes);
  // With an empty level2 the array holds level1 alone, with no trailing comma.
  if (!level2.empty()) {
    line += ',';
    AppendJsonString(line, level2, EventAnalytics::kMaxTextBytes);
  }
  line += "]}";
  if (!file_.Append(line)) ++dropped_;
}

void ProgressionAnalytics::AddDesignEvent(std::string_view info, double value) {
  if (!Ready()) return;
  std::string line = "{\"service\":\"progression\",\"time\":\"" + AnalyticsTimestamp() + "\",\"design\":";
  AppendJsonString(line, info, EventAnalytics::kMaxTextBytes);
  line += ",\"value\":";
  AppendJsonNumber(line, value);
  line += '}';
  if (!file_.Append(line)) ++dropped_;
}

}  // namespace engine
