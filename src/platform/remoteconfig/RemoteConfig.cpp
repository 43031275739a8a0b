/*
 * Imitates a remote configuration service: a fetch puts values in fetched_, an activation copies
 * them to active_, and reads look in active_ before defaults_. Setting defaults, fetching and
 * activating each hand back a Task whose closing step runs inside the caller's own poll, so a
 * fetch or activation that is never polled changes no values. The profile sets the latencies and
 * how a fetch ends, but with a web server set the server's answer decides the outcome. A new
 * configure() empties the three maps and restarts the clock and the random draws.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Profile.h"
#include "platform/engine/Time.h"
#include "platform/web/Web.h"

namespace remote_config {
namespace {

// The whole text must parse: "1.5x" stops at the x and is refused, though `out` already holds 1.5,
// so use it only after a true result. "inf" parses but fails the finite test.
bool number(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool preset(const std::string& name, Profile& p) {
  if (name == "update") {
    p.values[kLiveVersionKey] = "1.6";
  } else if (name == "fail") {
    p.fetch = Profile::Fetch::Fail;
  } else if (name == "throttled") {
    p.fetch = Profile::Fetch::Throttled;
  } else if (name == "pending") {
    p.fetch = Profile::Fetch::Pending;
  } else if (name == "offline") {
    // Infinity keeps the elapsed time in internetReachable() short of the limit for the whole run.
    p.offlineFor = std::numeric_limits<double>::infinity();
  } else if (name != "values") {
    return false;
  }
  return true;
}

std::string setKey(const std::string& key, const std::string& value, Profile& p) {
  double v = 0;
  if (key == "fetch") {
    Profile probe;
    // A scratch profile lets preset names serve as fetch modes while only the mode is copied.
    // "offline" and "update" set no mode and are shut out; "values" passes and brings back the
    // default mode.
    if (value != "offline" && value != "update" && preset(value, probe)) {
      p.fetch = probe.fetch;
      return "";
    }
  } else if (key == "check" && (value == "0" || value == "1")) {
    p.values[kVersionCheckKey] = value == "1" ? "true" : "false";
    return "";
  } else if (key == "live") {
    p.values[kLiveVersionKey] = value;  // any text: the game must cope with what comes
    return "";
  } else if (key == "offline" && number(value, v) && v >= 0) {
    p.offlineFor = v;
    return "";
  } else if (key == "latency") {
    // Splits at the first dash: "0.2-1.0" gives 0.2 and 1.0, while "-1-2" leaves an empty minimum
    // and is refused. Equal ends are allowed, a reversed range is not, since the distribution in
    // task() needs min <= max.
    auto dash = value.find('-');
    double lo = 0, hi = 0;
    if (dash != std::string::npos && number(value.substr(0, dash), lo) &&
        number(value.substr(dash + 1), hi) && lo >= 0 && hi >= lo) {
      p.latencyMin = lo;
      p.latencyMax = hi;
      return "";
    }
  } else if (key == "seed" && number(value, v) && v >= 0 && v == std::floor(v) && v < 4e9) {
    // A whole number below 4e9 fits a 32-bit unsigned, so the cast loses nothing.
    p.seed = static_cast<unsigned>(v);
    return "";
  }
  // A known key with a bad value, such as check=2, falls through to here just as an unknown key
  // does.
  return "bad remote-config setting '" + key + "=" + value + "'";
}

std::string utcText(std::chrono::sys_seconds at) {
  std::time_t t = at.time_since_epoch().count();
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// A JSON value as the service keeps every value: as text.
std::string valueText(const nlohmann::json& v) {
  // dump() would keep the quotes around a string, so strings are taken directly; true becomes
  // "true" and 1.5 becomes "1.5".
  return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

std::string Profile::Parse(const std::string& text, Profile& out) {
  // Settings gather in a local profile that starts from the defaults, so an error leaves `out` as
  // it was.
  Profile p;
  std::string error = engine::ParseProfile(
      text, "remote-config", [&](const std::string& name) { return preset(name, p); },
      [&](const std::string& key, const std::string& value) { return setKey(key, value, p); });
  if (error.empty()) out = p;
  return error;
}

const char* Profile::Help() {
  return "values | update | fail | throttled | pending | offline, then key=value\n"
         "pairs separated by commas: check=0|1, live=VERSION (any text),\n"
         "fetch=values|fail|throttled|pending, offline=SECONDS, latency=MIN-MAX, seed=N";
}

bool Task::IsCompleted() {
  if (completed_) return true;
  if (engine::Time::unscaledTime() < due_ || (request_ && !request_->isDone())) return false;
  // Set before settle_ runs, so a poll from within the closing step returns true instead of
  // running it again.
  completed_ = true;
  if (settle_) settle_(*this);
  return true;
}

bool ConfigValue::BooleanValue() const {
  // The match is exact and case-sensitive: "True" and an empty text both read as false.
  for (const char* yes : {"true", "1", "t", "yes", "y", "on"}) {
    if (text == yes) return true;
  }
  return false;
}

bool ConfigValue::IsNumber() const {
  double v = 0;
  return number(text, v);
}

double ConfigValue::DoubleValue() const {
  double v = 0;
  return number(text, v) ? v : 0;
}

RemoteConfig& RemoteConfig::get() { return engine::Engine::get().service<RemoteConfig>(); }

void RemoteConfig::configure(const Profile& profile) { get().start(profile); }

void RemoteConfig::start(const Profile& profile) {
  profile_ = profile;
  draws_.seed(profile.seed);
  defaults_.clear();
  fetched_.clear();
  active_.clear();
  info_ = ConfigInfo{};
  startedAt_ = engine::Time::unscaledTime();
  fetches_ = 0;
  settled_ = 0;
}

bool RemoteConfig::internetReachable() const {
  return engine::Time::unscaledTime() - startedAt_ >= profile_.offlineFor;
}

std::shared_ptr<Task> RemoteConfig::task(std::function<void(Task&)> settle) {
  // Each task takes its latency from the seeded generator in call order, so an extra call shifts
  // the latencies of those after it.
  auto t = std::make_shared<Task>();
  t->due_ = engine::Time::unscaledTime() + std::uniform_real_distribution<double>(
                                               profile_.latencyMin, profile_.latencyMax)(draws_);
  t->settle_ = std::move(settle);
  return t;
}

std::shared_ptr<Task> RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults) {
  // The defaults apply at once; the task only imitates the wait.
  defaults_ = std::move(defaults);
  return task(nullptr);
}

std::shared_ptr<Task> RemoteConfig::FetchAsync(double /*cacheExpirationSeconds*/) {
  ++fetches_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  if (web::server().empty()) return task([this](Task& t) { settleFetch(t); });
  auto t = task([this](Task& done) { settleServerFetch(done); });
  // Attached before the task is returned, so the caller's first poll already waits for the request
  // as well as the latency.
  t->request_ = web::WebRequest::Get(web::Address("/remote-config"));
  return t;
}

void RemoteConfig::settleFetch(Task& t) {
  ++settled_;
  const std::string now = utcText(engine::Clock::utcNow());
  switch (profile_.fetch) {
    case Profile::Fetch::Values:
      fetched_ = profile_.values;
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.fetchTime = now;
      break;
    case Profile::Fetch::Fail:
      // fetched_ is left alone, so a later activation still uses the last good fetch.
      t.faulted_ = true;
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      break;
    case Profile::Fetch::Throttled:
      t.faulted_ = true;
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime = utcText(engine::Clock::utcNow() + std::chrono::hours(1));
      break;
    case Profile::Fetch::Pending:
      // The task completes without a fault here, so only the status tells the caller that no
      // values came.
      info_.lastFetchStatus = LastFetchStatus::Pending;
      break;
  }
}

void RemoteConfig::settleServerFetch(Task& t) {
  ++settled_;
  const web::WebRequest& request = *t.request_;
  // A failed request gives a null value and malformed text a discarded one, with no exception;
  // neither is an object, so one branch handles both.
  nlohmann::json values = request.succeeded()
                              ? nlohmann::json::parse(request.text(), nullptr, false)
                              : nlohmann::json();
  if (!values.is_object()) {
    engine::Debug::LogWarning("remote values from " + request.url() + " unusable: " +
                              (request.succeeded() ? "not a JSON object" : request.error()));
    t.faulted_ = true;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    return;
  }
  fetched_.clear();
  for (const auto& [key, value] : values.items()) fetched_[key] = valueText(value);
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.fetchTime = utcText(engine::Clock::utcNow());
}

std::shared_ptr<Task> RemoteConfig::ActivateAsync() {
  // The copy is made when the task completes, so it takes what fetched_ holds then, not at the
  // call.
  return task([this](Task&) { active_ = fetched_; });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  // An activated empty text still counts as found and hides the default.
  if (auto it = active_.find(key); it != active_.end()) return {it->second};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second};
  return {};
}

}  // namespace remote_config
