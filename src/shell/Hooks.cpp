/*
 * Connects screens to the advert, rating, timer and click-sound components, each looked up at the
 * moment of the call and skipped when absent. A rewarded request travels as a delegate that is
 * moved from hook to handler, and the handler alternates between two kinds of rewarded advert. The
 * timer counts down on its own every frame, and the hooks touch it only to postpone an advert that
 * is close.
 */
#include "shell/Hooks.h"

#include <algorithm>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"

using store::Prefs;

bool RewardUserDelegate::Pay() {
  if (!*this) return false;
  // The callback is taken out and cleared before it runs, so a nested Pay() from inside it finds
  // nothing owed. A moved-from std::function has an unspecified value, hence the explicit null.
  std::function<void()> pay = std::move(pay_);
  pay_ = nullptr;
  pay();
  return true;
}

void Handler::ShowRewardedAdsBoth(RewardUserDelegate reward) {
  // The turn passes after each show without asking whether the reward was paid. For a value other
  // than 0 or 1 no advert is shown and the reward is dropped.
  if (a == 1) {
    ShowRewardedInterstitialAd(std::move(reward));
    a = 0;
  } else if (a == 0) {
    ShowRewardedVideo(std::move(reward));
    a = 1;
  }
}

void Handler::ShowRewardVideo() { ShowRewardedAdsBoth({this, &Handler::GiveReward}); }
void Handler::GiveReward() { engine::Debug::Log("RewardGiven"); }

void TimerScriptAD::checkInterstitial() {
  // With 12 seconds left the countdown goes to 22; with 14 left it stays as it is.
  if (myFloat <= 13) myFloat += 10;
}

void TimerScriptAD::Update() {
  if (isMission) return;
  myFloat = std::max(myFloat - engine::Time::deltaTime(), 0.0f);
  const bool rated = Prefs::GetInt("RateUsStatus", 0) != 0;
  if (myFloat > 0 && myFloat < 10) {
    showAD = false;
    // showAD_1 lets the panel open once per pass below 10 seconds; it is armed again above 10 or
    // at zero.
    if (rated && showAD_1) {
      engine::Time::setTimeScale(0.3f);
      if (adObject) adObject->SetActive(true);
      showAD_1 = false;
    }
  } else if (myFloat <= 0) {
    // The prompt opens once when the countdown runs out, not on every frame it stands at zero.
    const bool timedOut = !showAD;
    showAD = true;
    showAD_1 = true;
    if (timedOut && !rated) {
      if (auto* prompt = hooks::Find<RatingPromptService>()) prompt->activeRateUs();
    }
  } else if (myFloat > 10) {
    showAD = false;
    showAD_1 = true;
  }
}

void soundManager::Start() { engine::DontDestroyOnLoad(&gameObject()); }

void soundManager::playBtnSound() {
  if (Prefs::GetInt("mySound", 0) != 0 || !btnSound) return;
  btnSound->PlayOneShot(buttonClip.get());
}

namespace hooks {
namespace {

std::function<void(const std::string&)>& traceSink() {
  // Built on first use, so it exists whichever static initialiser reaches it first.
  static std::function<void(const std::string&)> sink;
  return sink;
}

const engine::ResetHook reset([] { traceSink() = nullptr; });

void trace(const std::string& line) {
  if (traceSink()) traceSink()(line);
}

}  // namespace

void setTrace(std::function<void(const std::string&)> sink) { traceSink() = std::move(sink); }
void Trace(const std::string& line) { trace(line); }

Handler* FindHandler() { return engine::Find<Handler>(); }

bool WithHandler(std::string_view call, const std::function<void(Handler&)>& action) {
  Handler* handler = FindHandler();
  // Traced before the action runs, so lines the action itself traces come after the request. The
  // result tells only that a handler existed, not that an advert was shown.
  trace("advert " + std::string(call) + (handler ? "" : " (no advert service: skipped)"));
  if (!handler) return false;
  action(*handler);
  return true;
}

void TimerNudge() {
  if (auto* timer = Find<TimerScriptAD>()) timer->checkInterstitial();
}

void StandardInterstitialRequest() {
  if (WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); })) {
    Prefs::SetInt("loadInterstitialAD", 5);
  }
  // The timer is nudged even when no handler took the request; the preference above is written
  // only when one did.
  TimerNudge();
}

void RequestLoadingScreenAd() { Prefs::SetInt("adShowMore", 5); }

void ShowRewarded(RewardUserDelegate reward) {
  // Capturing by reference works because WithHandler runs the action before it returns. Without a
  // handler the reward is dropped unpaid.
  WithHandler("ShowRewardedAdsBoth", [&](Handler& h) { h.ShowRewardedAdsBoth(std::move(reward)); });
}

void LogEvent(const std::string& name) { analytics::Analytics::LogEvent(name); }

void LogEvent(const std::string& name, const std::string& parameter, int value) {
  analytics::Analytics::LogEvent(name, parameter, value);
}

void Click() {
  if (soundManager::instance) soundManager::instance->playBtnSound();
}

}  // namespace hooks
