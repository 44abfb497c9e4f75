// The wall clock's text form parses back to the moment it was written from, and nothing else
// parses.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/WallClock.h"
#include "engine/scene/World.h"

namespace {

using engine::WallClock;

TEST(WallClock, TheTextFormParsesBackToTheSameMoment) {
  const struct {
    int y, mo, d, h, mi, s;
    const char* text;
  } cases[] = {{1970, 1, 1, 0, 0, 0, "1970-01-01T00:00:00"},    {2024, 2, 29, 23, 59, 59, "2024-02-29T23:59:59"},
               {2026, 12, 31, 12, 0, 1, "2026-12-31T12:00:01"}, {1969, 12, 31, 23, 0, 0, "1969-12-31T23:00:00"},
               {2000, 3, 1, 0, 0, 0, "2000-03-01T00:00:00"},    {9999, 12, 31, 23, 59, 59, "9999-12-31T23:59:59"}};
  for (const auto& c : cases) {
    // The expected moment comes from the numeric columns, so Format and Parse are each held to a
    // number that neither of them produced. For 23:59:59 the time part is 82800 + 3540 + 59 =
    // 86399, the last second of its day.
    const int64_t t =
        WallClock::DaysFromCivil(c.y, c.mo, c.d) * WallClock::kSecondsPerDay + c.h * 3600 + c.mi * 60 + c.s;
    EXPECT_EQ(WallClock::Format(t), c.text);
    EXPECT_EQ(WallClock::Parse(c.text), t) << c.text;
  }
  // Consecutive days across a leap day and a year's end are one day apart.
  EXPECT_EQ(*WallClock::Parse("2024-03-01T00:00:00") - *WallClock::Parse("2024-02-28T00:00:00"), 2 * 86400);
  EXPECT_EQ(*WallClock::Parse("2027-01-01T00:00:00") - *WallClock::Parse("2026-12-31T23:59:59"), 1);
}

TEST(WallClock, AnythingButTheTextFormDoesNotParse) {
  // Several of these have the right length and separators and fail on content alone: 2025 has no
  // 29 February, April has no 31st, and second 60 is refused even though leap seconds exist.
  // "+026" and "1a" catch a number reader that accepts a sign or stops at the first non-digit.
  for (const char* text : {"", "yesterday", "2026-12-25", "2026-12-25 17:00:00", "2026-12-25T17:00:00Z",
                           "2026-12-25T17:00:00.5", "2026-00-10T00:00:00", "2026-13-10T00:00:00", "2025-02-29T00:00:00",
                           "2026-04-31T00:00:00", "2026-12-25T24:00:00", "2026-12-25T23:60:00", "2026-12-25T23:59:60",
                           "0000-01-01T00:00:00", "+026-12-25T17:00:00", "2026-12-25T1a:00:00"})
    EXPECT_FALSE(WallClock::Parse(text).has_value()) << '"' << text << '"';
}

TEST(WallClock, AWorldReadsItsOwnClockAndWithoutOneTheSystems) {
  engine::World world;
  const int64_t system = WallClock::Now(&world);
  EXPECT_TRUE(WallClock::Parse(WallClock::Format(system)).has_value());
  // The system's time can't be known here, so a lower bound stands in for an exact value.
  EXPECT_GT(system, *WallClock::Parse("2020-01-01T00:00:00"));
  // The clock is registered under WallClock, the type this test expects Now to look up. The world
  // takes ownership, so `manual` is valid only while the world keeps the module.
  auto* manual = static_cast<engine::ManualWallClock*>(
      world.AddModule<WallClock>(std::make_unique<engine::ManualWallClock>(1000)));
  EXPECT_EQ(WallClock::Now(&world), 1000);
  manual->Advance(61);
  // 1000 + 61: the world's clock is read on each call, not remembered from the first.
  EXPECT_EQ(WallClock::Now(&world), 1061);
}

}  // namespace
