/*
 * Paces the interstitials and swaps the banners of a screen. The stored value "loadInterstitialAD"
 * links two components that never call each other: gameplayInter sets it to 5 after showing an
 * interstitial, and loadInter answers 5 with a delayed load and sets it back to 0. Both banner
 * components share the two swap helpers, so a side's small banner and the medium one replace each
 * other in the same way.
 */
#include "ads/Pacing.h"

#include "gameplay/GameControllers.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"

using store::Prefs;

void loadingAD::OnEnable() { StartCoroutine(hideSoon()); }

engine::Sequence loadingAD::hideSoon() {
  // Real time, so a slowed or stopped time scale can't keep the panel open.
  co_await engine::WaitForSecondsRealtime{0.5f};
  gameObject().SetActive(false);
}

void loadingAD::OnDisable() {
  // The object's own flag is false only after it was itself switched off; when a parent goes
  // inactive it is still true and no advert is shown.
  if (gameObject().activeSelf() || !aDs) return;
  aDs->ShowInterstitialAd();
}

// Adds up frame time while the value is 5: with frames of 0.5 s the seventh reaches 3.5 and loads.
// Storing 0 afterwards makes the next frame clear check, which arms the component for the next
// request.
void loadInter::Update() {
  if (Prefs::GetInt("loadInterstitialAD", 0) != 5) {
    check = false;
    return;
  }
  if (check) return;
  count += engine::Time::deltaTime();
  if (count < kDelay) return;
  intLoaded = true;
  hooks::WithHandler("LoadInterstitialAd", [](Handler& h) { h.LoadInterstitialAd(); });
  check = true;
  count = 0;
  Prefs::SetInt("loadInterstitialAD", 0);
}

void gameplayInter::OnDisable() {
  if (!gameObject().activeSelf()) {
    auto* timer = engine::Find<TimerScriptAD>();
    if (!timer) {
      // Without a timer the standard request stands in; a timer whose showAD is still false means
      // no advert at all.
      hooks::StandardInterstitialRequest();
    } else if (timer->showAD) {
      hooks::WithHandler("ShowInterstitialAd", [](Handler& h) { h.ShowInterstitialAd(); });
      Prefs::SetInt("loadInterstitialAD", 5);
      timer->checkInterstitial();
      timer->myFloat = 45;
    }
  }
  if (auto* level = engine::Find<gameManager>()) level->stopControllerBtn();
}

namespace {

// A screen shows the medium banner in place of its side's small banner, and back.
void SwapToMediumBanner(Handler& h, bool right) {
  if (right) {
    h.Hide_SmallBanner2Event();
    h.ShowMediumBanner(AdPosition::BottomRight);
  } else {
    h.Hide_SmallBanner1Event();
    h.ShowMediumBanner(AdPosition::BottomLeft);
  }
}

void SwapToSmallBanner(Handler& h, bool right) {
  h.HideMediumBannerEvent();
  if (right) {
    h.Show_SmallBanner2();
  } else {
    h.Show_SmallBanner1();
  }
}

}  // namespace

void showInterstitial::OnEnable() {
  if (showWaitInterstitial) hooks::StandardInterstitialRequest();
  const bool side = right;
  // The lambda carries a copy of the side, not a pointer to this component.
  hooks::WithHandler("HideSmallBanner", [side](Handler& h) {
    side ? h.Hide_SmallBanner2Event() : h.Hide_SmallBanner1Event();
  });
}

void showInterstitial::ShowMedioumBannerad() {
  const bool side = right;
  hooks::WithHandler("ShowMediumBanner", [side](Handler& h) { SwapToMediumBanner(h, side); });
}

void showInterstitial::HideMedioumBannerad() {
  const bool side = right;
  hooks::WithHandler("HideMediumBannerEvent", [side](Handler& h) { SwapToSmallBanner(h, side); });
}

void BigBannerController::Awake() {
  // Looked up here because OnEnable() already needs the handler to show the medium banner.
  _adHandler = hooks::FindHandler();
  if (!_adHandler) engine::Debug::LogWarning("Handler not found in the scene.");
}

void BigBannerController::ShowMediumBannerAd() {
  if (_adHandler) SwapToMediumBanner(*_adHandler, isRightAligned);
}

void BigBannerController::HideMediumBannerAd() {
  if (_adHandler) SwapToSmallBanner(*_adHandler, isRightAligned);
}
