#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"

// Banner positions of the advertising SDK.
enum class AdPosition { BottomLeft, BottomRight, TopRight };

// A reward for watching an advert, bound to the component that receives it: it is delivered at
// most once, and never once that component has been destroyed.
class RewardUserDelegate {
 public:
  RewardUserDelegate() = default;
  RewardUserDelegate(engine::Component& receiver, std::function<void()> pay)
      : receiver_(&receiver), pay_(std::move(pay)) {}
  template <class T>
  RewardUserDelegate(T* receiver, void (T::*pay)())
      : RewardUserDelegate(*receiver, [receiver, pay] { (receiver->*pay)(); }) {}

  // Whether a payment is still owed to a living receiver.
  explicit operator bool() const { return pay_ && receiver_; }
  // Pays and forgets; returns false when nothing was owed.
  bool Pay();

 private:
  engine::Ref<engine::Component> receiver_;
  std::function<void()> pay_;
};

// The advert API. The game places one (the advert manager, kept across scenes); callers find it
// at the moment of the call and skip when there is none.
class Handler : public engine::Component {
 public:
  virtual bool IsInterstitialAdReady() = 0;
  virtual void ShowInterstitialAd() = 0;
  virtual void showWaitInterstitial() = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual bool IsSmallFirstBannerReady() = 0;
  virtual void Load_SmallBanner1() = 0;
  virtual void Show_SmallBanner1() = 0;
  virtual void Hide_SmallBanner1Event() = 0;
  virtual bool IsSecondBannerReady() = 0;
  virtual void Load_SmallBanner2() = 0;
  virtual void Show_SmallBanner2() = 0;
  virtual void Hide_SmallBanner2Event() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void ShowMediumBanner(AdPosition pos) = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual bool IsRewardedAdReady() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate reward) = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void ShowRewardedInterstitialAd(RewardUserDelegate reward) = 0;
  virtual bool IsRewardedInterstitialAdReady() = 0;

  // The one rewarded entry point: a rewarded video, then a rewarded interstitial, in turn.
  void ShowRewardedAdsBoth(RewardUserDelegate reward);
  void ShowRewardVideo();
  void GiveReward();

  int a = 0;  // 0: the next rewarded show is a video, 1: a rewarded interstitial
};

// The gameplay interstitial timer: the members screens use. At most one per gameplay scene.
class TimerScriptAD : public engine::Component {
 public:
  engine::Ref<engine::GameObject> adObject;  // the timed advert panel
  float myFloat = 45;                        // seconds of game time until the timed interstitial
  bool showAD = false, showAD_1 = false;
  bool isMission = false;

  void Update() override;

  // An interstitial shown by a screen pushes the timed one back when it was about to come.
  void checkInterstitial();
  void afterRateUs() { myFloat = 50; }
  void IsMission() { isMission = true; }
  void IsNotMission() { isMission = false; }
};

// The button click sound, kept across scenes.
class soundManager : public engine::Component {
 public:
  engine::Ref<audio::AudioSource> btnSound;
  engine::Ref<audio::AudioClip> buttonClip;

  static inline engine::Registered<soundManager> instance;

  void Start() override;
  void playBtnSound();
};

// Services that screens use when present and that later subsystems provide.
class AppOpenAdService {
 public:
  virtual ~AppOpenAdService() = default;
  virtual void LoadAppOpenAd() = 0;
};

// The rating prompt, kept across scenes once the player has not rated yet.
class RatingPromptService {
 public:
  virtual ~RatingPromptService() = default;
  virtual void activeRateUs() = 0;
};

class MenuSoundService {
 public:
  virtual ~MenuSoundService() = default;
  virtual void PlayMainButtonSound() = 0;
};

class SoundtrackService {
 public:
  virtual ~SoundtrackService() = default;
  virtual audio::AudioSource* SoundtrackSource() = 0;
};

// The thin hooks through which every screen reaches the optional services.
namespace hooks {

Handler* FindHandler();
// Runs `action` on the advert handler when there is one. Either way the call is reported to the
// trace, so a run shows every advert request a screen made.
bool WithHandler(std::string_view call, const std::function<void(Handler&)>& action);

void StandardInterstitialRequest();
void TimerNudge();
void RequestLoadingScreenAd();
void ShowRewarded(RewardUserDelegate reward);
void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& parameter, int value);
void Click();

template <class Service>
Service* Find() {
  return engine::Find<Service>();
}

void setTrace(std::function<void(const std::string&)> trace);
// A line for the trace from a service behind the hooks (an advert shown, a reward paid).
void Trace(const std::string& line);

}  // namespace hooks
