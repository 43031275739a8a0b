/*
 * Moves the game between scenes through timed bars and one asynchronous load. FillingBar::Update
 * advances a bar by frame time and calls OnLate and then OnFull, once each; the splash and loading
 * screens supply those steps, which deal with adverts and then change scene. The loading screen
 * learns its destination from the "fakeScene" preference that LoadThroughLoadingScene writes
 * before opening it. LoadScene instead loads the scene named in its static SceneName and holds
 * activation until ContinueLoadScene is called.
 */
#include "shell/SceneFlow.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Hooks.h"

using engine::Time;
using store::Prefs;

namespace {
// SceneName is static and outlives any one LoadScene object, so without this hook a name from the
// previous run would survive a reset.
const engine::ResetHook resetSceneName([] { LoadScene::SceneName.clear(); });
}  // namespace

std::string ToString(Scenes scene) {
  switch (scene) {
    case Scenes::Splash:
      return "Splash";
    case Scenes::MainMenu:
      return "MainMenu";
    case Scenes::PlayerSelection:
      return "PlayerSelection";
    case Scenes::ModeSelection:
      return "ModeSelection";
    case Scenes::Gameplay_1:
      return "Gameplay_1";
    case Scenes::Gameplay_2:
      return "Gameplay_2";
    case Scenes::Gameplay_3:
      return "Gameplay_3";
  }
  return "";
}

void LoadThroughLoadingScene(const std::string& target) {
  Prefs::SetString("fakeScene", target);
  engine::SceneManager::LoadScene("FakeLoading");
}

// ---- FillingBar ----

void FillingBar::Update() {
  if (!fillBar) return;
  if (fillBar->fillAmount < 1) fillBar->fillAmount += Time::deltaTime() * fillPerSecond_;
  // One long frame can cross both thresholds: at 0.15 per second, a 2 s frame takes 0.80 to full.
  // OnLate then still runs before OnFull, within the same update.
  if (fillBar->fillAmount >= 0.85f && !oneTime) {
    oneTime = true;
    OnLate();
  }
  if (fillBar->fillAmount >= 1 && !single) {
    single = true;
    OnFull();
  }
}

// ---- SplashPanel ----

void SplashPanel::Awake() { engine::Debug::setLogEnabled(false); }

void SplashPanel::Start() {
  if (fillBar) fillBar->fillAmount = 0;
}

void SplashPanel::OnLate() {
  hooks::WithHandler("LoadInterstitialAd, Show_SmallBanner1, Show_SmallBanner2", [](Handler& h) {
    h.LoadInterstitialAd();
    h.Show_SmallBanner1();
    h.Show_SmallBanner2();
  });
  if (auto* appOpen = hooks::Find<AppOpenAdService>()) appOpen->LoadAppOpenAd();
}

void SplashPanel::OnFull() { engine::SceneManager::LoadScene(ToString(NextScene)); }

// ---- fakeLoadingScreen ----

void fakeLoadingScreen::Start() {
  hooks::WithHandler("Hide_SmallBanner2Event, Show_SmallBanner1", [](Handler& h) {
    h.Hide_SmallBanner2Event();
    h.Show_SmallBanner1();
  });
  if (fillBar) fillBar->fillAmount = 0;
  hooks::WithHandler("LoadInterstitialAd, ShowMediumBanner(BottomRight)", [](Handler& h) {
    h.LoadInterstitialAd();
    h.ShowMediumBanner(AdPosition::BottomRight);
  });
  // The value 5 both shows this object and makes OnLate show the waiting interstitial. Once OnLate
  // has stored 1, later passes do neither until 5 is written again.
  if (adIsLoading) adIsLoading->SetActive(Prefs::GetInt("adShowMore", 0) == 5);
  if (auto* soundtrack = hooks::Find<SoundtrackService>()) {
    if (audio::AudioSource* source = soundtrack->SoundtrackSource()) {
      source->setEnabled(true);
      source->Play();
    }
  }
}

void fakeLoadingScreen::OnLate() {
  hooks::WithHandler("HideMediumBannerEvent, Show_SmallBanner2", [](Handler& h) {
    h.HideMediumBannerEvent();
    h.Show_SmallBanner2();
    if (Prefs::GetInt("adShowMore", 0) == 5) {
      h.showWaitInterstitial();
      Prefs::SetInt("loadInterstitialAD", 5);
      Prefs::SetInt("adShowMore", 1);
    }
  });
  hooks::TimerNudge();
}

// The target is read when the bar is full, so a change while it fills counts. A target that is
// not a scene (a tampered save, or none written) would leave the player on this screen for good.
void fakeLoadingScreen::OnFull() {
  std::string target = Prefs::GetString("fakeScene");
  if (!engine::SceneManager::IsRegistered(target)) {
    engine::Debug::LogError("the loading screen has no scene called '" + target +
                            "' to open; opening MainMenu");
    target = ToString(Scenes::MainMenu);
  }
  engine::SceneManager::LoadScene(target);
}

// ---- LoadScene ----

void LoadScene::Start() { StartCoroutine(LoadAsync()); }

engine::Sequence LoadScene::LoadAsync() {
  asyncLoad = engine::SceneManager::LoadSceneAsync(SceneName);
  // Keeps a finished load from switching scenes before the player presses continue.
  asyncLoad->allowSceneActivation = false;
  while (!asyncLoad->isDone()) {
    float progress = asyncLoad->progress();
    // Progress is rescaled so that 0.9 fills the slider: 0.45 shows as half, and the clamp holds
    // anything above 0.9 at full.
    if (loadingslider) loadingslider->fillAmount = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (progress >= 0.9f) {
      if (Loadingtext) Loadingtext->SetActive(false);
      if (ContinueButton) ContinueButton->SetActive(true);
    }
    co_await engine::NextFrame{};
  }
}

void LoadScene::ContinueLoadScene() {
  // The operation is empty until LoadAsync has begun, so an earlier press does nothing.
  if (asyncLoad) asyncLoad->allowSceneActivation = true;
}
