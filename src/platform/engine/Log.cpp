/*
 * Sends log lines to a sink or std::cerr and keeps a bounded history of them, all in one shared
 * state. The three logging calls go through write(), which posts calls from other threads to the
 * main one, so those lines appear later.
 */
#include "platform/engine/Log.h"

#include <iostream>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct LogState {
  bool enabled = true;
  std::function<void(const LogLine&)> sink;
  std::deque<LogLine> history;  // oldest first; the oldest drops off the front
  std::size_t written = 0;
};

LogState& state() {
  static LogState s;
  return s;
}

// Replaces the whole state, so the sink and the enabled flag are reset along with the history.
const ResetHook reset([] { state() = LogState{}; });

void write(LogLevel level, std::string_view text) {
  // The text is copied because the caller's view may be gone when the posted call runs.
  if (!Engine::onMainThread()) {
    // The history and the sink belong to the main thread.
    Engine::get().post([level, line = std::string(text)] { write(level, line); });
    return;
  }
  LogState& s = state();
  LogLine line{level, std::string(text)};
  // Turning logging off silences only the output; the line still enters the history and the count.
  if (s.enabled) {
    if (s.sink) {
      s.sink(line);
    } else {
      static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
      std::cerr << kPrefix[static_cast<int>(level)] << line.text << '\n';
    }
  }
  if (s.history.size() >= Debug::kHistoryLimit) s.history.pop_front();
  s.history.push_back(std::move(line));
  // Keeps counting lines that have since dropped out of the history or been cleared.
  s.written++;
}

}  // namespace

void Debug::Log(std::string_view text) { write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { write(LogLevel::Error, text); }
bool Debug::logEnabled() { return state().enabled; }
void Debug::setLogEnabled(bool enabled) { state().enabled = enabled; }
void Debug::setSink(std::function<void(const LogLine&)> sink) { state().sink = std::move(sink); }
const std::deque<LogLine>& Debug::history() { return state().history; }
void Debug::clearHistory() { state().history.clear(); }
std::size_t Debug::written() { return state().written; }

bool Debug::contains(std::string_view fragment) {
  for (const LogLine& line : state().history) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
