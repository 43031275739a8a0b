/*
 * Simulates advert SDKs whose background threads run work only when the game lets them. A text
 * profile is parsed into rates, latencies and failure switches, and Sdks::start seeds the random
 * generators from it and creates one SdkThread per network. Work is queued with a due time and
 * stays put until Sdks::release reaches that time, then runs on its own thread while the caller
 * waits. Stopping must come before any change to the profile, generators or records, because
 * running work may use them.
 */
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Profile.h"
#include "platform/engine/Time.h"

namespace ads_sdk {

namespace {

// The position is the second index into Profile::fill, so the order decides which rate a key sets:
// "rewarded" sets index 2.
constexpr const char* kFormatNames[kFormats] = {"interstitial", "banner", "rewarded",
                                                "rewarded-interstitial", "app-open"};

// The whole text must be consumed, so "0.5x" and an empty text both fail.
bool number(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool rate(const std::string& text, double& out) {
  return number(text, out) && out >= 0 && out <= 1;
}

bool flag(const std::string& text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

bool preset(const std::string& name, Profile& p) {
  if (name == "none") {
    p.enabled = false;
  } else if (name == "fill") {
    // Unlike the other presets, this one puts every field back to its default.
    p = Profile{};
  } else if (name == "nofill") {
    p.setFill(0);
  } else if (name == "flaky") {
    p.setFill(0.5);
    p.showFail = 0.3;
    p.earlyClose = 0.3;
    p.network = Profile::Reach::Flaky;
  } else if (name == "slow") {
    p.latencyMin = 5;
    p.latencyMax = 15;
  } else {
    return false;
  }
  return true;
}

// "fill", "fill.admob", "fill.nimbo.rewarded": sets the rates the key names.
bool setFillKey(const std::string& key, double value, Profile& p) {
  std::vector<std::string> parts;
  std::stringstream in(key);
  for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
  if (parts.empty() || parts[0] != "fill" || parts.size() > 3) return false;
  // A part left out of the key matches everything: "fill" writes both rows, "fill.nimbo" row 1,
  // and "fill.nimbo.rewarded" just fill[1][2].
  for (int n = 0; n < 2; ++n) {
    if (parts.size() > 1 && parts[1] != (n == 0 ? "admob" : "nimbo")) continue;
    for (int f = 0; f < kFormats; ++f) {
      if (parts.size() > 2 && parts[2] != kFormatNames[f]) continue;
      p.fill[n][f] = value;
    }
  }
  return parts.size() < 2 || parts[1] == "admob" || parts[1] == "nimbo";
}

// Returns an empty string on success, otherwise the error text. Some branches write to `p` before
// the value is known to be good, so callers must discard `p` after an error.
std::string setKey(const std::string& key, const std::string& value, Profile& p) {
  double v = 0;
  bool ok = false;
  if (key.rfind("fill", 0) == 0) {
    ok = rate(value, v) && setFillKey(key, v, p);
  } else if (key == "latency") {
    // "5-15" gives that range and "2" gives 2 to 2. A leading minus sign counts as the dash, which
    // leaves an empty lower bound and fails.
    auto dash = value.find('-');
    double lo = 0, hi = 0;
    ok = dash == std::string::npos
             ? number(value, lo) && (hi = lo, true)
             : number(value.substr(0, dash), lo) && number(value.substr(dash + 1), hi);
    ok = ok && lo >= 0 && hi >= lo && hi <= 600;
    if (ok) p.latencyMin = lo, p.latencyMax = hi;
  } else if (key == "show-fail") {
    ok = rate(value, p.showFail);
  } else if (key == "early-close") {
    ok = rate(value, p.earlyClose);
  } else if (key == "init-fail") {
    ok = flag(value, p.initFail);
  } else if (key == "review-fail") {
    ok = flag(value, p.reviewFails);
  } else if (key == "banner-throws") {
    ok = flag(value, p.bannerThrows);
  } else if (key == "network") {
    ok = value == "on" || value == "off" || value == "flaky";
    if (ok)
      p.network = value == "on"    ? Profile::Reach::On
                  : value == "off" ? Profile::Reach::Off
                                   : Profile::Reach::Flaky;
  } else if (key == "consent") {
    ok = value == "required" || value == "not-required" || value == "error";
    if (ok)
      p.consent = value == "required"       ? Profile::Consent::Required
                  : value == "not-required" ? Profile::Consent::NotRequired
                                            : Profile::Consent::Error;
  } else if (key == "consent-answer") {
    ok = value == "yes" || value == "no";
    p.consentGiven = value == "yes";
  } else if (key == "seed") {
    // The range is tested before the cast, since converting an out-of-range double to unsigned is
    // undefined. The last test turns away fractions.
    ok = number(value, v) && v >= 0 && v <= 4294967295.0 && v == static_cast<unsigned>(v);
    if (ok) p.seed = static_cast<unsigned>(v);
  } else {
    return "unknown advert profile key '" + key + "'";
  }
  return ok ? "" : "bad value '" + value + "' for advert profile key '" + key + "'";
}

}  // namespace

void Profile::setFill(double rate) {
  for (auto& network : fill) std::fill(std::begin(network), std::end(network), rate);
}

// Works on a local profile that starts from the defaults, so `out` keeps its old content when the
// text has an error.
std::string Profile::Parse(const std::string& text, Profile& out) {
  Profile p;
  std::string error = engine::ParseProfile(
      text, "advert", [&](const std::string& name) { return preset(name, p); },
      [&](const std::string& key, const std::string& value) { return setKey(key, value, p); });
  if (error.empty()) out = p;
  return error;
}

const char* Profile::Help() {
  return "none | fill | nofill | flaky | slow, then key=value pairs separated by commas:\n"
         "fill[.admob|.nimbo[.FORMAT]]=RATE (FORMAT: interstitial, banner, rewarded,\n"
         "rewarded-interstitial, app-open), latency=MIN-MAX seconds, show-fail=RATE,\n"
         "early-close=RATE, init-fail=0|1, network=on|off|flaky,\n"
         "consent=required|not-required|error, consent-answer=yes|no, banner-throws=0|1, "
         "review-fail=0|1,\n"
         "seed=N";
}

// ---- SdkThread ----

SdkThread::SdkThread() : thread_([this] { loop(); }) {}

// Work already running finishes before the join returns; items still queued are dropped, because
// the loop tests stop_ first.
SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Keeps the queue sorted by due time, then by order of arrival: items due at 3, 1 and 3 run as 1,
// first 3, second 3.
void SdkThread::at(double due, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  Item item{due, nextOrder_++, std::move(work)};
  auto pos = std::upper_bound(items_.begin(), items_.end(), item, [](const Item& a, const Item& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  items_.insert(pos, std::move(item));
  wake_.notify_all();
}

// The caller must hold mutex_. Looking at the front is enough because the queue is sorted.
bool SdkThread::dueLocked() const { return !items_.empty() && items_.front().due <= target_; }

// Blocks until everything due by `now` has run, including work queued meanwhile. With items due at
// 4 and 12, release(10) runs the first, plus anything it queues for 9, and leaves the second. Work
// must not call this on its own thread: it would wait for itself to finish.
void SdkThread::release(double now) {
  std::unique_lock lock(mutex_);
  if (items_.empty() || items_.front().due > now) return;
  target_ = now;
  wake_.notify_all();
  // An item leaves the queue before it runs, so busy_ is needed to tell an empty queue from
  // finished work.
  done_.wait(lock, [this] { return !busy_ && !dueLocked(); });
  // Work queued from here on, due or not, waits for the next release.
  target_ = -1;
}

void SdkThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || dueLocked(); });
    if (stop_) return;
    std::function<void()> work = std::move(items_.front().work);
    items_.erase(items_.begin());
    busy_ = true;
    // Unlocked while the work runs, because it may call at(), which takes the same mutex.
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

// ---- Sdks ----

Sdks::Sdks() { start(Profile{}); }

// The threads go first: the record and the draws are theirs to use until they are joined.
Sdks::~Sdks() { stop(); }

void Sdks::stop() {
  admob_.reset();
  nimbo_.reset();
  review_.reset();
}

Sdks& Sdks::get() { return engine::Engine::get().service<Sdks>(); }

void Sdks::configure(const Profile& profile) { get().start(profile); }

// The same seed repeats the same draws. The added 1, 2 and 3 keep the four seeds apart even when
// the profile's seed is 0.
void Sdks::start(const Profile& profile) {
  stop();
  profile_ = profile;
  admobDraws_.seed(profile.seed);
  nimboDraws_.seed(profile.seed * 7919u + 1);
  mainDraws_.seed(profile.seed * 104729u + 2);
  reviewDraws_.seed(profile.seed * 15485863u + 3);
  nextWatch_ = Watch::Drawn;
  records_.clear();
  admob_ = std::make_unique<SdkThread>();
  nimbo_ = std::make_unique<SdkThread>();
  review_ = std::make_unique<SdkThread>();
}

SdkThread& Sdks::thread(Network n) {
  return n == Network::Admob ? *admob_ : n == Network::Nimbo ? *nimbo_ : *review_;
}

// Each network has its own generator, so how the threads interleave can't change another's
// sequence. Nothing locks here: one network's draws must not be made from two threads at once.
double Sdks::draw(Network n) {
  auto& engine = n == Network::Admob   ? admobDraws_
                 : n == Network::Nimbo ? nimboDraws_
                                       : reviewDraws_;
  return std::uniform_real_distribution<double>(0, 1)(engine);
}

// With a range of 5 to 15, a draw of 0.4 gives 9 seconds. A draw is used up even when both ends
// are equal.
double Sdks::latency(Network n) {
  return profile_.latencyMin + (profile_.latencyMax - profile_.latencyMin) * draw(n);
}

bool Sdks::reachable() {
  switch (profile_.network) {
    case Profile::Reach::On:
      return true;
    case Profile::Reach::Off:
      return false;
    case Profile::Reach::Flaky:
      // Drawn anew on each call, so about seven calls in ten succeed.
      return std::uniform_real_distribution<double>(0, 1)(mainDraws_) < 0.7;
  }
  return false;
}

// A set value serves one call; after that it is back to Drawn.
Watch Sdks::takeWatch() {
  Watch w = nextWatch_;
  nextWatch_ = Watch::Drawn;
  return w;
}

void Sdks::record(const std::string& line) {
  std::lock_guard lock(recordMutex_);
  records_.push_back(line);
}

// Returns a copy made under the lock, so the caller can walk it while the threads go on recording.
std::vector<std::string> Sdks::records() const {
  std::lock_guard lock(recordMutex_);
  return records_;
}

int Sdks::count(const std::string& prefix) const {
  std::lock_guard lock(recordMutex_);
  return static_cast<int>(
      std::count_if(records_.begin(), records_.end(),
                    [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
}

// Unscaled, so due times are still reached while the game is frozen at time scale 0.
double Sdks::now() const { return engine::Time::unscaledTime(); }

// The threads take turns against one reading of the clock. Work that Nimbo's turn queues on the
// Admob thread waits for the next call.
void Sdks::release() {
  double t = now();
  admob_->release(t);
  nimbo_->release(t);
  review_->release(t);
}

}  // namespace ads_sdk
