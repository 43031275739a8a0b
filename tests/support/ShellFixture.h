#pragma once

#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Resources.h"
#include "shell/Hooks.h"
#include "support/EngineFixture.h"

namespace testing_support {

// An advert handler that records every call made on it.
class RecordingHandler : public Handler {
 public:
  // In the order made, repeats and readiness questions included.
  std::vector<std::string> calls;
  // The latest rewarded show of either kind overwrites this, so an earlier unpaid reward is lost.
  // Paying swaps in an empty delegate first, so the same reward is not paid again by a second
  // call.
  RewardUserDelegate pendingReward;

  // Matches the whole text: a medium banner shown at the bottom right is not counted under
  // "ShowMediumBanner", only under "ShowMediumBanner(BottomRight)".
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  // The comma operator records the question and then answers true, so code under test always finds
  // an advert ready and goes on to show it.
  bool IsInterstitialAdReady() override { return note("IsInterstitialAdReady"), true; }
  void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
  void showWaitInterstitial() override { note("showWaitInterstitial"); }
  void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
  bool IsSmallFirstBannerReady() override { return note("IsSmallFirstBannerReady"), true; }
  void Load_SmallBanner1() override { note("Load_SmallBanner1"); }
  void Show_SmallBanner1() override { note("Show_SmallBanner1"); }
  void Hide_SmallBanner1Event() override { note("Hide_SmallBanner1Event"); }
  bool IsSecondBannerReady() override { return note("IsSecondBannerReady"), true; }
  void Load_SmallBanner2() override { note("Load_SmallBanner2"); }
  void Show_SmallBanner2() override { note("Show_SmallBanner2"); }
  void Hide_SmallBanner2Event() override { note("Hide_SmallBanner2Event"); }
  bool IsMediumBannerReady() override { return note("IsMediumBannerReady"), true; }
  void LoadMediumBanner() override { note("LoadMediumBanner"); }
  void ShowMediumBanner(AdPosition pos) override {
    // Only the bottom right position is told apart; the others share the plain name.
    note(pos == AdPosition::BottomRight ? "ShowMediumBanner(BottomRight)" : "ShowMediumBanner");
  }
  void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
  bool IsRewardedAdReady() override { return note("IsRewardedAdReady"), true; }
  void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
  void ShowRewardedVideo(RewardUserDelegate reward) override {
    note("ShowRewardedVideo");
    pendingReward = std::move(reward);
  }
  void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
  void ShowRewardedInterstitialAd(RewardUserDelegate reward) override {
    note("ShowRewardedInterstitialAd");
    pendingReward = std::move(reward);
  }
  bool IsRewardedInterstitialAdReady() override {
    return note("IsRewardedInterstitialAdReady"), true;
  }

  // The player watched to the end.
  void pay() { std::exchange(pendingReward, {}).Pay(); }

 private:
  void note(const char* call) { calls.emplace_back(call); }
};

// The splash's, loading screen's and menu's optional services, recording each call.
class RecordingServices : public engine::Component,
                          public AppOpenAdService,
                          public MenuSoundService,
                          public SoundtrackService {
 public:
  std::vector<std::string> calls;
  // Set by the test to choose what SoundtrackSource() hands out; the call is recorded either way.
  engine::Ref<audio::AudioSource> soundtrack;

  void LoadAppOpenAd() override { calls.emplace_back("LoadAppOpenAd"); }
  void PlayMainButtonSound() override { calls.emplace_back("PlayMainButtonSound"); }
  audio::AudioSource* SoundtrackSource() override {
    calls.emplace_back("SoundtrackSource");
    return soundtrack.get();
  }
};

// A clean engine (an empty in-memory store among its fresh services) with shell helpers.
class ShellFixture : public EngineFixture {
 protected:
  // Kept across scene loads, as the advert manager is.
  static RecordingHandler* addHandler() {
    auto* o = engine::GameObject::Create("AdsManager");
    // The mark is on the object, so the handler added to it next is kept along with it.
    engine::DontDestroyOnLoad(o);
    return o->AddComponent<RecordingHandler>();
  }
};

}  // namespace testing_support
