/*
 * Gives UTC and local time from one of two sources: the system clock, or a hand-set local time
 * with its UTC offset. The optional in ClockState decides which, and a reset empties it so the
 * real clock returns. set and advance fill it, ParseTime and ParseDuration make values for them
 * from text, and InRange bounds what advance and ParseTime accept.
 */
#include "platform/engine/Clock.h"

#include <charconv>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

using std::chrono::seconds;

struct ClockState {
  std::optional<Clock::Setting> manual;
};

ClockState& state() {
  static ClockState s;
  return s;
}

const ResetHook reset([] { state() = ClockState{}; });

// Asks for the offset in force at that moment, so daylight saving is included.
seconds realUtcOffset(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  return seconds(local.tm_gmtoff);
}

// Reads exactly `width` digits at `pos`.
bool digits(std::string_view text, std::size_t pos, std::size_t width, int& value) {
  if (pos + width > text.size()) return false;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + width, value);
  return true;
}

// Offset text is exactly six characters: "+02:00" gives 7200 s and "-05:30" gives -19800 s.
// Nothing or Z means UTC, and hours past 14 are refused.
std::optional<seconds> parseOffset(std::string_view text) {
  if (text.empty() || text == "Z") return seconds(0);
  int hours = 0, minutes = 0;
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
      !digits(text, 1, 2, hours) || !digits(text, 4, 2, minutes) || hours > 14 || minutes > 59) {
    return std::nullopt;
  }
  seconds offset = std::chrono::hours(hours) + std::chrono::minutes(minutes);
  return text[0] == '-' ? -offset : offset;
}

}  // namespace

std::chrono::sys_seconds Clock::utcNow() {
  if (const auto& manual = state().manual) {
    // 08:00 local at +02:00 is 06:00 UTC.
    return std::chrono::sys_seconds(manual->local.time_since_epoch() - manual->utcOffset);
  }
  return std::chrono::floor<seconds>(std::chrono::system_clock::now());
}

std::chrono::local_seconds Clock::localNow() {
  if (const auto& manual = state().manual) return manual->local;
  std::chrono::sys_seconds utc = utcNow();
  seconds offset = realUtcOffset(std::chrono::system_clock::to_time_t(utc));
  return std::chrono::local_seconds(utc.time_since_epoch() + offset);
}

std::tm Clock::localCalendar() {
  // Local time counted as if it were UTC gives its calendar fields without a time zone.
  std::time_t asUtc = localNow().time_since_epoch().count();
  std::tm fields{};
  gmtime_r(&asUtc, &fields);
  return fields;
}

void Clock::set(Setting setting) { state().manual = setting; }

bool Clock::advance(seconds by) {
  // The real clock stops where it stands and moves on by hand from there.
  std::chrono::local_seconds local = localNow();
  Setting moved = state().manual.value_or(
      Setting{local, local.time_since_epoch() - utcNow().time_since_epoch()});
  moved.local += by;
  // Tested on a copy, so a refused move leaves the clock as it was, the real one still running.
  if (!InRange(moved)) return false;
  state().manual = moved;
  return true;
}

bool Clock::InRange(const Setting& setting) {
  using std::chrono::local_days;
  using std::chrono::sys_days;
  using namespace std::chrono_literals;
  constexpr auto kFirst = sys_days(1y / 1 / 1).time_since_epoch();
  constexpr auto kEnd = sys_days(10000y / 1 / 1).time_since_epoch();
  const seconds local = setting.local.time_since_epoch();
  const seconds utc = local - setting.utcOffset;
  // Both sides are tested because the offset can push one over the edge: midnight on 1 January of
  // year 1 at +02:00 is still the year before in UTC.
  return local >= kFirst && local < kEnd && utc >= kFirst && utc < kEnd;
}

std::optional<Clock::Setting> Clock::ParseTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // digits checks its own bounds, but the length must be known before text[4] is read; the order
  // of the && terms sees to that.
  bool shaped = digits(text, 0, 4, year) && text.size() >= 19 && text[4] == '-' &&
                digits(text, 5, 2, month) && text[7] == '-' && digits(text, 8, 2, day) &&
                text[10] == 'T' && digits(text, 11, 2, hour) && text[13] == ':' &&
                digits(text, 14, 2, minute) && text[16] == ':' && digits(text, 17, 2, second);
  if (!shaped || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                   std::chrono::day(day)};
  // Catches days the month lacks, such as 30 February.
  if (!date.ok()) return std::nullopt;
  std::optional<seconds> offset = parseOffset(text.substr(19));
  if (!offset) return std::nullopt;
  auto local = std::chrono::local_days(std::chrono::sys_days(date).time_since_epoch()) +
               std::chrono::hours(hour) + std::chrono::minutes(minute) + seconds(second);
  Setting setting{local, *offset};
  if (!InRange(setting)) return std::nullopt;
  return setting;
}

std::optional<seconds> Clock::ParseDuration(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long long unit = 1;
  switch (text.back()) {
    case 'd':
      unit = 86400;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'm':
      unit = 60;
      break;
  }
  // A bare number keeps its last digit; "3h" becomes "3" and gives 10800 s, while "h" alone leaves
  // nothing and is refused.
  if (unit != 1) text.remove_suffix(1);
  // Up to nine digits, far from overflowing; a move past the clock's years is refused when made.
  int count = 0;
  if (text.empty() || text.size() > 9 || !digits(text, 0, text.size(), count)) return std::nullopt;
  return seconds(count * unit);
}

}  // namespace engine
