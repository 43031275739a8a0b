#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

namespace engine {

// Wall-clock time, UTC and local; the one place the game reads the system clock. Real by default.
// Tests and scenarios set it by hand, and a set clock moves only when advanced. Main thread only.
class Clock {
 public:
  static std::chrono::sys_seconds utcNow();
  static std::chrono::local_seconds localNow();
  // The local time as calendar fields, for formatting and day counting.
  static std::tm localCalendar();

  // A hand-set local time, `utcOffset` ahead of UTC.
  struct Setting {
    std::chrono::local_seconds local;
    std::chrono::seconds utcOffset{0};
  };
  static void set(Setting setting);
  // False, leaving the clock where it is, when the move would take it out of InRange.
  [[nodiscard]] static bool advance(std::chrono::seconds by);

  // The clock keeps to years 1 to 9999, local and UTC alike, so every date it gives has a
  // four-digit year and reads back as written.
  static bool InRange(const Setting& setting);

  // "2026-12-24T08:00:00", optionally ending in Z or an offset such as +02:00; without one the
  // local time is UTC, so a run reads the same on every machine. Times outside InRange are refused.
  static std::optional<Setting> ParseTime(std::string_view text);
  // Seconds ("90"), or minutes, hours or days with an m, h or d suffix ("5m", "3h", "1d").
  static std::optional<std::chrono::seconds> ParseDuration(std::string_view text);
};

}  // namespace engine
