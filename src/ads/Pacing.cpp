#include "ads/Pacing.h"

#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"

using store::Prefs;

void loadingAD::OnEnable() { StartCoroutine(hideSoon()); }

engine::Sequence loadingAD::hideSoon() {
  co_await engine::WaitForSecondsRealtime{0.5f};
  gameObject().SetActive(false);
}

void loadingAD::OnDisable() {
  if (gameObject().activeSelf() || !aDs) return;
  aDs->ShowInterstitialAd();
}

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
