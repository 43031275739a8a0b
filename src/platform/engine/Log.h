#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine log. Output can be switched off for a whole run (the splash does); the recent history
// is kept either way so tests and the console can still read what was said. Logging is safe from
// any thread: a line logged off the main thread is posted to it and lands in the next frame. The
// history, the sink and the switches belong to the main thread.
class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  static bool logEnabled();
  static void setLogEnabled(bool enabled);

  // Where enabled lines go; stderr when unset.
  static void setSink(std::function<void(const LogLine&)> sink);

  static const std::deque<LogLine>& history();
  // Lines logged since the start, kept or not: a reader can tell what is new.
  static std::size_t written();
  static bool contains(std::string_view fragment);
  static void clearHistory();

  static constexpr std::size_t kHistoryLimit = 2000;
};

}  // namespace engine
