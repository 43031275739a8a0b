#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace engine {
class Engine;
}
namespace web {
class WebRequest;
}

// The remote configuration stand-in: defaults, fetch, activate and the last fetch's status, with
// tasks that a caller waits on and continues on the main thread. Where the values come from and
// how a fetch ends is the run's profile; with a web server set (web::setServer), the fetch reads
// the values over HTTP from SERVER/remote-config (a JSON object of texts, numbers and booleans).
namespace remote_config {

// The key names of the game's own configuration, as the presets fill them.
inline constexpr const char* kVersionCheckKey = "version_check_enabled";
inline constexpr const char* kLiveVersionKey = "live_version";

// How the service behaves in one run. Same profile, same seed, same run.
struct Profile {
  enum class Fetch { Values, Fail, Throttled, Pending };
  Fetch fetch = Fetch::Values;
  // What a successful fetch brings: by default, the version the game already has.
  std::map<std::string, std::string> values = {{kVersionCheckKey, "true"},
                                               {kLiveVersionKey, "1.5"}};
  double offlineFor = 0;                      // seconds with no network from the start
  double latencyMin = 0.2, latencyMax = 1.0;  // seconds from a call to its task's end
  unsigned seed = 1;

  // A preset ("values", "update", "fail", "throttled", "pending", "offline") and key=value pairs
  // separated by commas. Returns the error text, empty when it parsed.
  static std::string Parse(const std::string& text, Profile& out);
  static const char* Help();
};

// One asynchronous call. Main thread: poll IsCompleted(), then read how it ended.
class Task {
 public:
  bool IsCompleted();
  bool IsCanceled() const { return canceled_; }
  bool IsFaulted() const { return faulted_; }

 private:
  friend class RemoteConfig;
  double due_ = 0;
  std::shared_ptr<web::WebRequest> request_;
  std::function<void(Task&)> settle_;  // runs once, when the task completes
  bool completed_ = false, canceled_ = false, faulted_ = false;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::string fetchTime;         // of the last successful fetch
  std::string throttledEndTime;  // when a throttled fetch may go again
};

struct ConfigValue {
  std::string text;
  bool BooleanValue() const;
  // 0 unless the text is a finite decimal number, as the service reads numbers.
  double DoubleValue() const;
  bool IsNumber() const;
  const std::string& StringValue() const { return text; }
};

class RemoteConfig {
 public:
  static RemoteConfig& get();
  static void configure(const Profile& profile);
  const Profile& profile() const { return profile_; }

  // Whether the device has network access now.
  bool internetReachable() const;

  std::shared_ptr<Task> SetDefaultsAsync(std::map<std::string, std::string> defaults);
  // A cache expiration of zero always asks anew.
  std::shared_ptr<Task> FetchAsync(double cacheExpirationSeconds);
  std::shared_ptr<Task> ActivateAsync();
  const ConfigInfo& Info() const { return info_; }
  // The activated value, else the default, else an empty text.
  ConfigValue GetValue(const std::string& key) const;
  // Fetches asked for, and those whose task has completed, for checks.
  int fetches() const { return fetches_; }
  int settledFetches() const { return settled_; }

  ~RemoteConfig() = default;
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

 private:
  friend class engine::Engine;
  RemoteConfig() { start(Profile{}); }
  void start(const Profile& profile);
  std::shared_ptr<Task> task(std::function<void(Task&)> settle);
  void settleFetch(Task& t);
  void settleServerFetch(Task& t);

  Profile profile_;
  std::mt19937 draws_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  ConfigInfo info_;
  double startedAt_ = 0;
  int fetches_ = 0, settled_ = 0;
};

}  // namespace remote_config
