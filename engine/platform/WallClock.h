#pragma once
// The local wall clock: the date and time the player's calendar shows, for what the game
// measures in hours across runs (the prize wheel's free spin). Unlike the frame clocks it is
// not the world's time and keeps running while the game is closed.
//
// A moment is a count of local calendar seconds since 1970-01-01 00:00:00 (local): two of
// them subtract to the time between them on the calendar, and the text form
// "YYYY-MM-DDTHH:MM:SS" parses back to the same count. Whole seconds: what is stored is
// what was measured, so a stored moment compares equal to the one it was written from.
//
// A world's clock is a module: the system's when none was added, a manual one in tests
// (`world.AddModule<engine::WallClock>(std::make_unique<engine::ManualWallClock>(t))`).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/World.h"

namespace engine {

class WallClock : public WorldModule {
 public:
  static constexpr int64_t kSecondsPerDay = 86400;

  // Now on this clock; the base class reads the system's local time.
  virtual int64_t NowLocal() const;

  // Now on the world's clock, or on the system's when the world has none.
  static int64_t Now(const World* world);

  // "2026-12-25T17:08:24"; the year is kept to 0001..9999 (a moment outside is clamped).
  static std::string Format(int64_t localSeconds);
  // The moment of Format's text, or nullopt for anything else: other separators, missing or
  // extra characters, a month, day, hour, minute or second out of its range.
  static std::optional<int64_t> Parse(std::string_view text);

  // Calendar helpers (proleptic Gregorian): days since 1970-01-01 of a date, and back.
  static int64_t DaysFromCivil(int year, int month, int day);
  static void CivilFromDays(int64_t days, int& year, int& month, int& day);
};

// A clock that moves only when told to.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(int64_t localSeconds = 0) : now_(localSeconds) {}
  int64_t NowLocal() const override { return now_; }
  void Set(int64_t localSeconds) { now_ = localSeconds; }
  void Advance(int64_t seconds) { now_ += seconds; }

 private:
  int64_t now_;
};

}  // namespace engine
