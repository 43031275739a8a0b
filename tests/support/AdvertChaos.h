#pragma once

#include <algorithm>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdmobAdsManager.h"
#include "content/Content.h"
#include "content/steps/Steps.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "shell/Hooks.h"

namespace testing_support {

// What a chaos run found and what it saw of the adverts.
struct ChaosFigures {
  int sessions = 0, crashes = 0, doubleRewards = 0, rewardsToDestroyed = 0, stuckLoading = 0;
  double playSeconds = 0;
  int interstitials = 0, rewards = 0, loads = 0, fills = 0, shows = 0, showFailures = 0;
  std::vector<std::string> faults;  // the first few, with their session

  int faultCount() const { return crashes + doubleRewards + rewardsToDestroyed + stuckLoading; }
  void add(const ChaosFigures& o) {
    sessions += o.sessions, crashes += o.crashes, doubleRewards += o.doubleRewards;
    rewardsToDestroyed += o.rewardsToDestroyed, stuckLoading += o.stuckLoading;
    playSeconds += o.playSeconds, interstitials += o.interstitials, rewards += o.rewards;
    loads += o.loads, fills += o.fills, shows += o.shows, showFailures += o.showFailures;
    for (const auto& f : o.faults)
      if (faults.size() < 10) faults.push_back(f);
  }
};

// Simulated play sessions against the advert networks: each session draws a fault profile and
// walks the menus and the city at random, pressing buttons (the advert-backed ones most often),
// asking for rewards for receivers of its own that it destroys while the advert plays, and
// loading scenes over whatever is on screen. Every session is drawn from the seed and its index,
// so a fault found in session k replays with that session alone. `overrides` (",latency=0") is
// added to every session's drawn profile.
class AdvertChaos {
 public:
  explicit AdvertChaos(unsigned seed, std::string overrides = "")
      : seed_(seed), overrides_(std::move(overrides)) {}

  ChaosFigures run(int first, int count) {
    ChaosFigures all;
    for (int i = first; i < first + count; ++i) all.add(session(i));
    return all;
  }

  ChaosFigures session(int index) {
    ChaosFigures f;
    f.sessions = 1;
    Session s(f, index, seed_ * 7919u + static_cast<unsigned>(index), overrides_);
    try {
      s.play();
    } catch (const std::exception& e) {
      ++f.crashes;
      s.fault(std::string("threw: ") + e.what());
    }
    s.count();
    engine::Engine::get().Reset();
    return f;
  }

 private:
  // Buttons whose press reaches the advert manager; pressed far more often than the others.
  static bool advertBacked(const std::string& name) {
    static const char* const names[] = {
        "DoubleReward", "DoubleDay",  "DoublePrize", "WatchForSpin", "WatchForCoins",
        "VideoBonus",   "UnlockGuns", "GetCoins",    "Restart",      "EnterCar",
        "ExitCar",      "Pause",      "Resume",      "Next",         "Play",
        "CloseRewards", "Reset",      "SpinAndWin",  "Spin",         "DailyReward"};
    return name.rfind("Mode", 0) == 0 ||
           std::find(std::begin(names), std::end(names), name) != std::end(names);
  }
  // A purchase or leaving the game would end the adverts or the session.
  static bool skipped(const std::string& name) { return name == "RemoveAds" || name == "Exit"; }

  // One reward asked for by the run itself: whether its receiver is gone and how often it paid.
  struct Ledger {
    bool destroyed = false, paidWhenDestroyed = false;
    int paid = 0;
  };
  class Receiver : public engine::Component {
   public:
    std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>();
    void OnDestroy() override { ledger->destroyed = true; }
  };

  // Plays the game's own scenario steps (a walk to a car) within a session.
  class Frames : public steps::Play {
   public:
    bool runFrames(double seconds, const std::function<bool()>& until) override {
      for (int frame = 0; frame < seconds / engine::Engine::kFrameSeconds; ++frame) {
        if (until && until()) return true;
        engine::Engine::get().StepFrames(1);
      }
      return !until || until();
    }
    void say(const std::string&) override {}
    void observe() override {}
  };

  struct Session {
    Session(ChaosFigures& figures, int i, unsigned seed, const std::string& overrides)
        : f(figures), index(i), rng(seed), overrides(overrides) {}

    ChaosFigures& f;
    int index;
    std::mt19937 rng;
    const std::string& overrides;
    std::vector<std::shared_ptr<Ledger>> ledgers;
    std::vector<engine::Ref<Receiver>> receivers;
    bool requestPaid = true;  // whether the latest rewarded request has paid

    void fault(const std::string& what) {
      if (f.faults.size() < 10)
        f.faults.push_back("session " + std::to_string(index) + ": " + what);
    }
    double uniform(double lo, double hi) { return std::uniform_real_distribution(lo, hi)(rng); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
      return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    }

    std::string profile() {
      static const std::vector<std::string> presets = {"fill", "nofill", "flaky", "slow"};
      static const std::vector<std::string> networks = {"on", "on", "on", "off", "flaky"};
      static const std::vector<std::string> consents = {"not-required", "required", "error"};
      const double lo = uniform(0, 3);
      std::string p =
          pick(presets) + ",latency=" + std::to_string(lo) + "-" +
          std::to_string(lo + uniform(0, 6)) + ",show-fail=" + std::to_string(uniform(0, 0.5)) +
          ",early-close=" + std::to_string(uniform(0, 0.5)) + ",network=" + pick(networks) +
          ",consent=" + pick(consents) + ",consent-answer=" + (chance(0.5) ? "yes" : "no") +
          ",seed=" + std::to_string(index);
      if (chance(0.5)) p += ",fill=" + std::to_string(uniform(0, 1));
      if (chance(0.1)) p += ",init-fail=1";
      if (chance(0.2)) p += ",banner-throws=1";
      return p + overrides;
    }

    // The advert trace: every rewarded request may pay once.
    void onTrace(const std::string& line) {
      if (line == "advert ShowRewardedAdsBoth") {
        requestPaid = false;
      } else if (line == "advert reward paid") {
        ++f.rewards;
        if (requestPaid) {
          ++f.doubleRewards;
          fault("a rewarded request paid twice");
        }
        requestPaid = true;
      }
    }

    void play() {
      engine::Engine::get().Reset();
      content::RegisterGameContent();
      ads_sdk::Profile p;
      const std::string text = profile();
      if (std::string error = ads_sdk::Profile::Parse(text, p); !error.empty())
        throw std::runtime_error("profile " + text + ": " + error);
      ads_sdk::Sdks::configure(p);
      hooks::setTrace([this](const std::string& line) { onTrace(line); });
      engine::SceneManager::LoadScene("Splash");
      engine::Engine::get().RunFor(1);  // the splash has made the advert manager
      const double length = uniform(60, 240);
      double played = 0;
      while (played < length) {
        act();
        const double wait = uniform(0.1, 3);
        engine::Engine::get().RunFor(static_cast<float>(wait));
        played += wait;
      }
      f.playSeconds += played;
      checkNothingStaysLoading(p.latencyMax);
    }

    void act() {
      const double roll = uniform(0, 1);
      if (roll < 0.6) {
        pressSomething();
      } else if (roll < 0.75) {
        askForReward();
      } else if (roll < 0.85) {
        destroyAReceiver();
      } else if (roll < 0.87) {
        holdBoost();
      } else if (roll < 0.9) {
        walkToACar();
      } else if (roll < 0.95) {
        static const std::vector<std::string> scenes = {
            "MainMenu", "PlayerSelection", "CharacterSelection", "ModeSelection", "Gameplay_1"};
        engine::SceneManager::LoadScene(pick(scenes));
      } else {
        static const std::vector<ads_sdk::Watch> watches = {
            ads_sdk::Watch::Complete, ads_sdk::Watch::Skip, ads_sdk::Watch::Fail};
        ads_sdk::Sdks::get().setNextWatch(pick(watches));
      }
    }

    void pressSomething() {
      std::vector<ui::Button*> shown, backed;
      for (ui::Button* b : engine::All<ui::Button>()) {
        const std::string& name = b->gameObject().name;
        if (!b->interactable || !b->gameObject().activeInHierarchy() || skipped(name)) continue;
        auto& list = advertBacked(name) ? backed : shown;
        // One entry a name, so a button that many screens carry is not pressed most.
        if (std::none_of(list.begin(), list.end(),
                         [&](ui::Button* o) { return o->gameObject().name == name; }))
          list.push_back(b);
      }
      if (!backed.empty() && (shown.empty() || chance(0.8))) {
        pick(backed)->Click();
      } else if (!shown.empty()) {
        pick(shown)->Click();
      }
    }

    // The boost's charges run out into a rewarded advert.
    void holdBoost() {
      engine::GameObject* boost = engine::GameObject::Find("Boost");
      if (!boost || !ui::PointerDown(*boost)) return;
      engine::Ref<engine::GameObject> held(boost);  // a scene load may take it meanwhile
      engine::Engine::get().RunFor(static_cast<float>(uniform(0.1, 2)));
      if (held) ui::PointerUp(*held);
    }

    // On foot in the city, to where the car buttons show.
    void walkToACar() {
      if (!engine::GameObject::Find("ParkedHatchback")) return;
      Frames frames;
      std::string failure;
      steps::Find("walk-to")->run(frames, steps::Args({"ParkedHatchback"}), failure);
    }

    // A reward for a receiver of the run's own, in the scene, so a scene load destroys it too.
    void askForReward() {
      auto* r = engine::GameObject::Create("ChaosReceiver")->AddComponent<Receiver>();
      receivers.emplace_back(r);
      ledgers.push_back(r->ledger);
      hooks::ShowRewarded({*r, [ledger = r->ledger] {
                             ++ledger->paid;
                             ledger->paidWhenDestroyed =
                                 ledger->paidWhenDestroyed || ledger->destroyed;
                           }});
    }

    void destroyAReceiver() {
      std::vector<Receiver*> live;
      for (auto& r : receivers)
        if (r) live.push_back(r.get());
      if (!live.empty()) engine::Destroy(&pick(live)->gameObject());
    }

    // With nothing pressed, every kind leaves Loading within the longest answer time, however
    // its retries are scheduled.
    void checkNothingStaysLoading(double latencyMax) {
      auto* m = engine::Find<AdmobAdsManager>();
      if (!m) return;
      bool left[6] = {};
      const int frames = static_cast<int>((latencyMax + 1.5) / engine::Engine::kFrameSeconds);
      for (int i = 0; i < frames; ++i) {
        const AdsLoadingStatus kinds[6] = {m->iAdStatus,
                                           m->rAdStatus,
                                           m->riAdStatus,
                                           m->bannerStatus(BannerSlot::Small1),
                                           m->bannerStatus(BannerSlot::Small2),
                                           m->bannerStatus(BannerSlot::Medium)};
        for (int k = 0; k < 6; ++k) left[k] = left[k] || kinds[k] != AdsLoadingStatus::Loading;
        engine::Engine::get().StepFrames(1);
      }
      static const char* const names[6] = {"interstitial",  "rewarded",      "rewarded-inter",
                                           "banner small1", "banner small2", "banner medium"};
      for (int k = 0; k < 6; ++k) {
        if (left[k]) continue;
        ++f.stuckLoading;
        fault(std::string(names[k]) + " stayed Loading");
      }
    }

    // Counts the run's own rewards and the networks' record.
    void count() {
      for (const auto& l : ledgers) {
        if (l->paid > 1) ++f.doubleRewards, fault("a receiver was paid twice");
        if (l->paidWhenDestroyed) ++f.rewardsToDestroyed, fault("a destroyed receiver was paid");
      }
      const ads_sdk::Sdks& sdks = ads_sdk::Sdks::get();
      f.interstitials +=
          sdks.count("admob opened interstitial") + sdks.count("nimbo opened Interstitial");
      f.loads += sdks.count("admob load ") + sdks.count("nimbo load ");
      f.fills += sdks.count("admob loaded ") + sdks.count("nimbo loaded ");
      f.shows += sdks.count("admob show ") + sdks.count("nimbo show ");
      f.showFailures += sdks.count("admob failed-to-show ") + sdks.count("nimbo failed-to-show ");
    }
  };

  unsigned seed_;
  std::string overrides_;
};

}  // namespace testing_support
