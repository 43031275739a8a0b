/*
 * Checks the parsing of times and durations and a clock that can be set, advanced and reset.
 * ParseTime yields a setting that carries an instant and its local offset; Clock::set applies it,
 * and utcNow and localCalendar then read the two sides of it. Table cases cover the parsers, and
 * the remaining tests follow one set clock through frames, day changes, the last allowed year and
 * an engine reset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "platform/engine/Clock.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace std::chrono;

namespace {

class ClockTest : public testing_support::EngineFixture {};

// Calendar fields of the local time, as "YYYY-MM-DD HH:MM:SS".
std::string localText() {
  std::tm t = Clock::localCalendar();
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &t);
  return buf;
}

struct TimeCase {
  const char* text;
  std::optional<long long> utcSeconds;  // since 1970; empty: refused
};

// A time without an offset counts as UTC here. An offset is subtracted to reach the instant: 08:00
// at +02:00 is 06:00 UTC, 7200 seconds earlier, and 08:00 at -05:30 is 13:30 UTC, 19800 seconds
// later.
const TimeCase kTimeCases[] = {
    {"2026-12-24T08:00:00", 1798099200},
    {"2026-12-24T08:00:00Z", 1798099200},
    {"2026-12-24T08:00:00+02:00", 1798099200 - 7200},
    {"2026-12-24T08:00:00-05:30", 1798099200 + 19800},
    {"2028-02-29T23:59:59", 1835481599},
    {"2027-02-29T00:00:00", std::nullopt},  // not a leap year
    {"2026-13-01T00:00:00", std::nullopt},
    {"2026-12-24T24:00:00", std::nullopt},
    {"2026-12-24T08:60:00", std::nullopt},
    {"2026-12-24 08:00:00", std::nullopt},
    {"2026-12-24", std::nullopt},
    {"2026-12-24T08:00", std::nullopt},
    {"2026-12-24T08:00:00+2", std::nullopt},
    {"2026-12-24T08:00:00+15:00", std::nullopt},
    {"2026-12-24T08:00:00 ", std::nullopt},
    {"tomorrow", std::nullopt},
    {"", std::nullopt},
    // The clock keeps to years 1 to 9999, in local time and in UTC.
    {"9999-12-31T23:59:59", 253402300799},
    {"0001-01-01T00:00:00", -62135596800},
    {"0000-12-31T23:59:59", std::nullopt},
    {"9999-12-31T23:59:59-00:01", std::nullopt},
    {"0001-01-01T00:00:00+00:01", std::nullopt},
};

TEST_F(ClockTest, TimesParseToTheirInstantOrAreRefused) {
  for (const TimeCase& c : kTimeCases) {
    SCOPED_TRACE(c.text);
    std::optional<Clock::Setting> setting = Clock::ParseTime(c.text);
    // Has to be an ASSERT: if a time were accepted against the table, the later dereference of
    // c.utcSeconds would read an empty optional.
    ASSERT_EQ(setting.has_value(), c.utcSeconds.has_value());
    if (!setting) continue;
    Clock::set(*setting);
    EXPECT_EQ(Clock::utcNow().time_since_epoch().count(), *c.utcSeconds);
  }
}

struct DurationCase {
  const char* text;
  std::optional<long long> seconds;
};

// A bare number means seconds, and a single letter m, h or d scales it. Ten digits are refused,
// while the nine of "999999999d" must parse, since a later test dereferences that result.
const DurationCase kDurationCases[] = {
    {"90", 90},
    {"0", 0},
    {"5m", 300},
    {"3h", 10800},
    {"1d", 86400},
    {"365d", 31536000},
    {"", std::nullopt},
    {"h", std::nullopt},
    {"-5", std::nullopt},
    {"+5", std::nullopt},
    {"1.5h", std::nullopt},
    {"3w", std::nullopt},
    {"3 h", std::nullopt},
    {"1234567890", std::nullopt},
    {"2hh", std::nullopt},
};

TEST_F(ClockTest, DurationsParseToSecondsOrAreRefused) {
  for (const DurationCase& c : kDurationCases) {
    SCOPED_TRACE(c.text);
    std::optional<seconds> d = Clock::ParseDuration(c.text);
    ASSERT_EQ(d.has_value(), c.seconds.has_value());
    if (d) {
      EXPECT_EQ(d->count(), *c.seconds);
    }
  }
}

TEST_F(ClockTest, ASetClockStandsStillUntilAdvancedAndCrossesDays) {
  // 23:30 at +01:00 is 22:30 UTC. After 45 minutes the local date is already in 2027 while UTC
  // reads 23:15 on the last day of 2026, so the offset must survive the advance.
  Clock::set(*Clock::ParseTime("2026-12-31T23:30:00+01:00"));
  runFor(2.0f);
  EXPECT_EQ(localText(), "2026-12-31 23:30:00");
  ASSERT_TRUE(Clock::advance(minutes(45)));
  EXPECT_EQ(localText(), "2027-01-01 00:15:00");
  EXPECT_EQ(Clock::utcNow(), sys_days(2026y / 12 / 31) + 23h + 15min);
}

TEST_F(ClockTest, AnAdvancePastTheLastYearIsRefusedAndLeavesTheClock) {
  Clock::set(*Clock::ParseTime("9999-12-31T12:00:00"));
  // Noon plus a day would land in year 10000. The refusal must leave the old time whole, not clamp
  // it.
  EXPECT_FALSE(Clock::advance(days(1)));
  EXPECT_EQ(localText(), "9999-12-31 12:00:00");
  // The largest advance that still fits, ending on the last second of 9999.
  EXPECT_TRUE(Clock::advance(hours(11) + minutes(59) + seconds(59)));
  EXPECT_EQ(localText(), "9999-12-31 23:59:59");
  EXPECT_FALSE(Clock::advance(*Clock::ParseDuration("999999999d")));
}

TEST_F(ClockTest, TheRealClockIsTheDefaultAndComesBackOnReset) {
  Clock::set(*Clock::ParseTime("2000-01-01T00:00:00"));
  Engine::get().Reset();
  // Cut to whole seconds to match utcNow. The minute of tolerance covers the time between the two
  // readings and still tells the real clock from the year 2000.
  auto now = floor<seconds>(system_clock::now());
  EXPECT_LE(abs(Clock::utcNow() - now), minutes(1));
}

}  // namespace
