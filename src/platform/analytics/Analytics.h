#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The analytics service stand-in: events are kept in memory and appended, one JSON object per
// line, to a log file when one is set (a regular file, opened once; written once a frame and
// when the file is changed or unset). Safe to call from any thread: an event logged off the main
// thread is posted to it and stamped with the game time of the frame it lands in.
namespace analytics {

struct AnalyticsEvent {
  std::string name;
  std::optional<std::string> parameter;
  int value = 0;
  double time = 0;  // game time when logged
};

class Analytics {
 public:
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameter, int value);

  static std::vector<AnalyticsEvent> events();
  static int count(const std::string& name);
  // A path that is not a regular file (a FIFO, a device) is refused with a warning.
  static void setLogFile(std::optional<std::filesystem::path> file);
  // Called after each event, on the main thread; the console prints them.
  static void setObserver(std::function<void(const AnalyticsEvent&)> observer);
};

}  // namespace analytics
