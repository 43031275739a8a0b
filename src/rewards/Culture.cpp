/*
 * Turns dates, numbers and time spans into fixed-format text, and keeps dates in the preference
 * store as such text. WriteStoredDate saves what FormatDate makes, and ReadStoredDate gets it back
 * through ParseDate, so the two formats must change together. Unreadable values are set aside and
 * replaced by the current time.
 */
#include "rewards/Culture.h"

#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"

using store::Prefs;

namespace rewards {
namespace {

using namespace std::chrono;

// Accepts exactly `width` ASCII digits, so signs and blanks fail. After a failure `value` may hold
// a partial number.
bool digits(std::string_view text, std::size_t pos, std::size_t width, int& value) {
  if (pos + width > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string FormatDate(Seconds sinceEpoch) {
  // Rounds down, not towards zero, so the time of day is never negative: -1 second gives
  // 12/31/1969 23:59:59.
  sys_days day = floor<days>(sys_seconds(sinceEpoch));
  year_month_day date(day);
  hh_mm_ss<Seconds> time(sys_seconds(sinceEpoch) - day);
  char text[64];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02ld:%02ld:%02ld",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

std::optional<Seconds> ParseDate(std::string_view text) {
  int month = 0, day = 0, yearValue = 0, hour = 0, minute = 0, second = 0;
  // The length is tested first, which keeps the fixed positions below in range.
  bool shaped = text.size() == 19 && digits(text, 0, 2, month) && text[2] == '/' &&
                digits(text, 3, 2, day) && text[5] == '/' && digits(text, 6, 4, yearValue) &&
                text[10] == ' ' && digits(text, 11, 2, hour) && text[13] == ':' &&
                digits(text, 14, 2, minute) && text[16] == ':' && digits(text, 17, 2, second);
  if (!shaped || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  year_month_day date{year(yearValue), std::chrono::month(month), std::chrono::day(day)};
  // Catches dates of the right shape that do not exist, such as 02/30/2026.
  if (!date.ok()) return std::nullopt;
  return sys_days(date).time_since_epoch() + hours(hour) + minutes(minute) + Seconds(second);
}

std::string FormatN0(long long value) {
  std::string digitsText = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digitsText.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6 left
    // and one with 3 left.
    if (i > 0 && (digitsText.size() - i) % 3 == 0) out += ',';
    out += digitsText[i];
  }
  return value < 0 ? "-" + out : out;
}

// A negative span shows as 00:00:00; 90061 seconds show as 25:01:01.
std::string FormatClock(Seconds span) {
  long long total = std::max<long long>(0, span.count());
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                total % 60);
  return text;
}

std::optional<Seconds> ReadStoredDate(const std::string& key, Seconds now) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  // No date text is a single newline, so this default tells a value of another kind apart.
  const std::string kNotText = "\n";
  std::string text = Prefs::GetString(key, kNotText);
  if (text.empty()) return std::nullopt;
  if (auto date = ParseDate(text)) return date;
  if (text == kNotText) text = Prefs::Describe(key);
  engine::Debug::LogWarning("\"" + key + "\" holds an unreadable date \"" + text + "\"" +
                            ": counting it as claimed now (kept under \"" + key + "Unreadable\")");
  // The old text has to be copied before the next call overwrites its key.
  Prefs::SetString(key + "Unreadable", text);
  WriteStoredDate(key, now);
  return now;
}

void WriteStoredDate(const std::string& key, Seconds sinceEpoch) {
  Prefs::SetString(key, FormatDate(sinceEpoch));
}

}  // namespace rewards
