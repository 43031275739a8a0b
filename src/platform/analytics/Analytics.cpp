/*
 * Keeps the session's events in one mutex-guarded state that also holds the log file and the
 * observer. Both LogEvent forms go through record, which moves to the main thread if needed,
 * stamps the time, writes the file, stores the event and then tells the observer.
 */
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace analytics {
namespace {

struct State {
  std::mutex mutex;
  std::vector<AnalyticsEvent> events;
  std::optional<std::filesystem::path> file;
  std::function<void(const AnalyticsEvent&)> observer;
};

State& state() {
  static State s;
  return s;
}

void append(const std::filesystem::path& file, const AnalyticsEvent& e) {
  // Every run appends, so the file is capped: at this size it becomes file.1 (one old file kept).
  constexpr std::uintmax_t kRotateBytes = 1 << 20;
  std::error_code ec;
  // For a missing file the size comes back as the largest value along with an error, so without
  // the check on ec a first write would try to rotate. The size is tested before writing, so a
  // file may pass the cap by its last line.
  if (std::filesystem::file_size(file, ec) >= kRotateBytes && !ec) {
    std::filesystem::rename(file, file.string() + ".1", ec);
    if (ec) engine::Debug::LogWarning("analytics: could not rotate " + file.string());
  }
  nlohmann::json line = {{"event", e.name}, {"time", e.time}};
  if (e.parameter) line["params"] = {{*e.parameter, e.value}};
  std::ofstream out(file, std::ios::app);
  out << line.dump() << '\n';
  if (!out) engine::Debug::LogWarning("analytics: could not append to " + file.string());
}

const engine::ResetHook reset([] {
  std::lock_guard lock(state().mutex);
  state().events.clear();
  state().file.reset();
  state().observer = nullptr;
});

// Off the main thread the event is queued and comes through here again, so the time below is set
// on the main thread only.
void record(AnalyticsEvent e) {
  if (!engine::Engine::onMainThread()) {
    engine::Engine::get().post([e = std::move(e)] { record(e); });
    return;
  }
  e.time = engine::Time::time();
  std::function<void(const AnalyticsEvent&)> observer;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Writing under the lock keeps the lines in the same order as the list in memory.
    if (s.file) append(*s.file, e);
    s.events.push_back(e);
    observer = s.observer;
  }
  // Called on a copy after the lock is released: the mutex is not recursive, so an observer that
  // logs or reads events would otherwise deadlock.
  if (observer) observer(e);
}

}  // namespace

void Analytics::LogEvent(const std::string& name) { record({name, std::nullopt, 0, 0}); }

void Analytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
  record({name, parameter, value, 0});
}

// Returns a copy, since a reference would escape the lock.
std::vector<AnalyticsEvent> Analytics::events() {
  std::lock_guard lock(state().mutex);
  return state().events;
}

int Analytics::count(const std::string& name) {
  std::lock_guard lock(state().mutex);
  const auto& list = state().events;
  return static_cast<int>(std::count_if(list.begin(), list.end(),
                                        [&](const AnalyticsEvent& e) { return e.name == name; }));
}

void Analytics::setLogFile(std::optional<std::filesystem::path> file) {
  std::lock_guard lock(state().mutex);
  state().file = std::move(file);
}

void Analytics::setObserver(std::function<void(const AnalyticsEvent&)> observer) {
  std::lock_guard lock(state().mutex);
  state().observer = std::move(observer);
}

}  // namespace analytics
