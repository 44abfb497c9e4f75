#pragma once
// The progression analytics service: progression events (a status and one or two level
// names) and design events (a name and a value), once initialised. Lines in the world's
// AnalyticsFile:
//
//   {"service":"progression","time":"...","status":"Complete","levels":["Quenlio","Drive_Thru_Cashier"]}
//   {"service":"progression","time":"...","design":"info","value":1.5}
//
// Events before Initialize, and progression events with a status other than Start, Complete
// or Fail, are dropped with one warning each kind. Main loop only.
#include <cstdint>
#include <string_view>

namespace engine {

class AnalyticsFile;

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
const char* ProgressionStatusName(ProgressionStatus status);

class ProgressionAnalytics {
 public:
  explicit ProgressionAnalytics(AnalyticsFile& file) : file_(file) {}

  void Initialize() { initialized_ = true; }
  bool initialized() const { return initialized_; }

  // `level2` empty: the event has one level.
  void AddProgressionEvent(ProgressionStatus status, std::string_view level1, std::string_view level2 = {});
  void AddDesignEvent(std::string_view info, double value);

  uint64_t eventsDropped() const { return dropped_; }

 private:
  bool Ready();

  AnalyticsFile& file_;
  bool initialized_ = false;
  bool warnedUninitialized_ = false, warnedStatus_ = false;
  uint64_t dropped_ = 0;
};

}  // namespace engine
