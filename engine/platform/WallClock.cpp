/*
 * Turns calendar dates into counts of local seconds and back, with a day number as the meeting
 * point. Parse checks the text field by field and builds the count through DaysFromCivil; Format
 * splits a count into days and a time of day and goes back through CivilFromDays. Now asks the
 * world's clock module first and falls back to the system's local time.
 */
#include "engine/platform/WallClock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1..12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// `count` digits at `at` as a number; false when any is not a digit.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  // Reads without a bounds check, so the caller settles the length first.
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

// 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 -
// 719468 = 0.
int64_t WallClock::DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil: years start in March, so the leap day ends a year.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so a negative year is shifted first: -1 lands in era -1 with
  // yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void WallClock::CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days: an era's last day, 146096, gives 145999 / 365 = 399, where
  // plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t WallClock::NowLocal() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A leap second counts as second 59, so it does not run into the next minute.
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * kSecondsPerDay + local.tm_hour * 3600 +
         local.tm_min * 60 + std::min(local.tm_sec, 59);
}

int64_t WallClock::Now(const World* world) {
  if (world)
    if (const WallClock* clock = world->GetModule<WallClock>()) return clock->NowLocal();
  return WallClock().NowLocal();
}

std::string WallClock::Format(int64_t localSeconds) {
  const int64_t first = DaysFromCivil(1, 1, 1) * kSecondsPerDay;
  const int64_t last = DaysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;
  localSeconds = std::clamp(localSeconds, first, last);
  int64_t days = localSeconds / kSecondsPerDay;
  int64_t rest = localSeconds % kSecondsPerDay;
  // A count of -1 leaves days 0 and rest -1, corrected here to day -1 and 86399:
  // 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return text;
}

std::optional<int64_t> WallClock::Parse(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
      !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second))
    return std::nullopt;
  // The month is tested before DaysInMonth uses it. 2023-02-29 fails here, 2024-02-29 passes.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

}  // namespace engine
