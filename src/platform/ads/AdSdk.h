#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

// What the simulated advert networks share: the fault profile of a run, the thread each network
// raises its events on, and the record of every call and event.
namespace engine {
class Engine;
}

namespace ads_sdk {

enum class Network { Admob, Nimbo, Review };
enum class Format { Interstitial, Banner, Rewarded, RewardedInterstitial, AppOpen };
constexpr int kFormats = 5;

// How the simulated services behave in one run. Same profile, same seed, same run.
struct Profile {
  Profile() { setFill(0.9); }

  bool enabled = true;                      // false: the game runs with no advert manager
  double fill[2][kFormats] = {};            // chance that a load fills, per network and format
  double latencyMin = 0.5, latencyMax = 2;  // seconds from request to answer
  double showFail = 0;                      // chance that a show fails to open
  double earlyClose = 0;                    // chance that the player closes a video before its end
  bool initFail = false;
  enum class Reach { On, Off, Flaky } network = Reach::On;
  enum class Consent { NotRequired, Required, Error } consent = Consent::Required;
  bool consentGiven = true;   // the player's answer when the form is shown
  bool bannerThrows = false;  // a banner show raises an error
  bool reviewFails = false;   // the store's review request reports an error
  unsigned seed = 1;

  void setFill(double rate);
  // "none", a preset ("fill", "nofill", "flaky", "slow") or comma-separated key=value pairs,
  // optionally after a preset: "flaky,seed=7". Returns the error text, empty when it parsed.
  static std::string Parse(const std::string& text, Profile& out);
  static const char* Help();
};

// How the next full-screen advert shown goes; scenarios choose it, else the profile draws it.
enum class Watch { Drawn, Complete, Skip, Fail };

// A network's own thread. Work runs on it only inside a release, once the simulated clock has
// reached its due time, while the main thread waits: whatever the work posts to the main thread
// lands in the next frame however the threads are scheduled, and work queued outside a release
// waits for the next one. Work still queued when the thread ends is dropped.
class SdkThread {
 public:
  SdkThread();
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Any thread.
  void at(double due, std::function<void()> work);
  // Main thread: runs the work due by `now`, and the work that it queues due by then, and
  // returns once it has run.
  void release(double now);
  bool onThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Item {
    double due;
    long order;
    std::function<void()> work;
  };
  bool dueLocked() const;
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<Item> items_;  // kept sorted by due time, then order
  long nextOrder_ = 0;
  double target_ = -1;
  bool busy_ = false, stop_ = false;
  std::thread thread_;
};

// The simulated services of one run, an engine service: each network's thread and draws, the
// reachability stand-in and the record. Replacing the profile starts them afresh.
class Sdks {
 public:
  static Sdks& get();
  static void configure(const Profile& profile);
  const Profile& profile() const { return profile_; }

  SdkThread& thread(Network n);
  // The advert network's own random draws, made on its thread only.
  double draw(Network n);
  double latency(Network n);
  bool fills(Network n, Format f) { return draw(n) < profile_.fill[int(n)][int(f)]; }

  // Main thread: whether a load may go out now.
  bool reachable();
  // Main thread: the outcome of the next show of a full-screen advert.
  void setNextWatch(Watch w) { nextWatch_ = w; }
  Watch takeWatch();

  // Any thread.
  void record(const std::string& line);
  std::vector<std::string> records() const;
  int count(const std::string& prefix) const;

  // Main thread, once a frame: releases every network's due events.
  void release();
  double now() const;

  ~Sdks();
  Sdks(const Sdks&) = delete;
  Sdks& operator=(const Sdks&) = delete;

 private:
  friend class engine::Engine;
  Sdks();
  void start(const Profile& profile);
  void stop();

  Profile profile_;
  std::unique_ptr<SdkThread> admob_, nimbo_, review_;
  std::mt19937 admobDraws_, nimboDraws_, reviewDraws_, mainDraws_;
  Watch nextWatch_ = Watch::Drawn;
  mutable std::mutex recordMutex_;
  std::vector<std::string> records_;
};

}  // namespace ads_sdk
