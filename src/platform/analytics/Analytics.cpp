#include "platform/analytics/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/engine/Engine.h"

namespace analytics {
namespace {

// The log file, opened once and held: an event appends to a buffer that is written once a frame.
class LogFile {
 public:
  ~LogFile() { close(); }

  void open(std::filesystem::path file) {
    close();
    path_ = std::move(file);
    fd_ = openRegular(path_, false);
    failing_ = fd_ < 0;
    if (fd_ == kRefused) close();
  }

  void close() {
    if (fd_ >= 0) flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    pending_.clear();
    failing_ = false;
  }

  // True when this line is the first since the last flush.
  bool add(const std::string& line) {
    if (path_.empty()) return false;
    const bool first = pending_.empty();
    pending_ += line;
    pending_ += '\n';
    return first;
  }

  // A file that could not be opened or written is opened again at the next flush, so the log
  // picks up again once the device has room or the folder is back.
  void flush() {
    if (path_.empty() || pending_.empty()) return;
    if (fd_ < 0) fd_ = openRegular(path_, failing_);
    if (fd_ >= 0) rotateIfFull();
    if (fd_ == kRefused) {
      close();
      return;
    }
    std::string_view rest = pending_;
    while (fd_ >= 0 && !rest.empty()) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int error = n < 0 ? errno : ENOSPC;
        // One line per run of failures: a full device fails every frame.
        if (!failing_) {
          engine::Debug::LogWarning("analytics: could not append to " + path_.string() + ": " +
                                    std::strerror(error) + "; events are kept in memory only");
        }
        failing_ = true;
        ::close(fd_);
        fd_ = -1;
        break;
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
      failing_ = failing_ && !rest.empty();
    }
    pending_.clear();
  }

 private:
  // Every run appends, so the file is capped: at this size it becomes file.1 (one old file kept).
  static constexpr off_t kRotateBytes = 1 << 20;

  // What openRegular returns for a file that is there but not a regular one: never retried.
  static constexpr int kRefused = -2;

  // Refuses anything but a regular file: a FIFO or a device would block or swallow the game's
  // writes. O_NONBLOCK keeps the open itself from waiting on a FIFO. A failure to open is
  // reported unless `quiet` (a run of failures already was).
  static int openRegular(const std::filesystem::path& file, bool quiet) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      refuseNotRegular(file);
      return kRefused;
    }
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (!quiet) {
        engine::Debug::LogWarning("analytics: cannot open " + file.string() + ": " +
                                  std::strerror(errno) + "; events are kept in memory only");
      }
      return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      refuseNotRegular(file);
      return kRefused;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    return fd;
  }

  static void refuseNotRegular(const std::filesystem::path& file) {
    engine::Debug::LogWarning("analytics: " + file.string() +
                              " is not a regular file; events are kept in memory only");
  }

  void rotateIfFull() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_size < kRotateBytes) return;
    std::error_code ec;
    std::filesystem::rename(path_, path_.string() + ".1", ec);
    if (ec) {
      engine::Debug::LogWarning("analytics: could not rotate " + path_.string());
      return;
    }
    ::close(fd_);
    fd_ = openRegular(path_, false);
  }

  std::filesystem::path path_;
  int fd_ = -1;
  std::string pending_;
  bool failing_ = false;
};

struct State {
  std::mutex mutex;
  std::vector<AnalyticsEvent> events;
  std::function<void(const AnalyticsEvent&)> observer;
  LogFile file;  // main thread only
};

State& state() {
  static State s;
  return s;
}

const engine::ResetHook reset([] {
  state().file.close();
  std::lock_guard lock(state().mutex);
  state().events.clear();
  state().observer = nullptr;
});

void record(AnalyticsEvent e) {
  if (!engine::Engine::onMainThread()) {
    engine::Engine::get().post([e = std::move(e)] { record(e); });
    return;
  }
  e.time = engine::Time::time();
  nlohmann::json line = {{"event", e.name}, {"time", e.time}};
  if (e.parameter) line["params"] = {{*e.parameter, e.value}};
  State& s = state();
  // Posted calls run once a frame: the frame's events reach the file in one write.
  if (s.file.add(line.dump())) engine::Engine::get().post([] { state().file.flush(); });
  std::function<void(const AnalyticsEvent&)> observer;
  {
    std::lock_guard lock(s.mutex);
    s.events.push_back(e);
    observer = s.observer;
  }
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
  if (file) {
    state().file.open(std::move(*file));
  } else {
    state().file.close();
  }
}

void Analytics::setObserver(std::function<void(const AnalyticsEvent&)> observer) {
  std::lock_guard lock(state().mutex);
  state().observer = std::move(observer);
}

}  // namespace analytics
