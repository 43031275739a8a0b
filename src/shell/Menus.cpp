/*
 * Carries out the buttons and start-up steps of the main menu and mode selection. Handlers mostly
 * write preferences, then change scene through the loading scene or reach adverts and sounds
 * through the hooks. An unlock key opens its mode when it holds 2: unlockMode writes that value,
 * and checkMode and startLockedMode test for it. Coins granted through VL_API raise its change
 * event; those written straight to the store do not.
 */
#include "shell/Menus.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"

using store::Prefs;

// ---- HX_MainMenu ----

void HX_MainMenu::Start() {
  // The time scale is global, and TimerScriptAD can have left it at 0.3.
  engine::Time::setTimeScale(1);
  std::string sound = Prefs::GetString("sound", "on");
  if (sound != "on" && sound != "off") return;  // an unknown setting is left alone
  setSound(sound == "on");
  audio::AudioListener::setVolume(Prefs::GetFloat("MasterVolume", 1));
  hooks::LogEvent("ENTER_IN_MAIN_MENU");
}

// The click comes after the volume change, so it is heard when sound is switched on and silent
// when it is switched off.
void HX_MainMenu::setSound(bool on) {
  audio::AudioListener::setVolume(on ? 1.0f : 0.0f);
  Prefs::SetString("sound", on ? "on" : "off");
  hooks::Click();
}

void HX_MainMenu::soundOn() { setSound(true); }
void HX_MainMenu::soundOff() { setSound(false); }

void HX_MainMenu::PlayBtn() {
  hooks::Click();
  LoadThroughLoadingScene("PlayerSelection");
}

void HX_MainMenu::RemoveAds() {
  hooks::Click();
  Prefs::SetInt("removeads", 1);
}

void HX_MainMenu::UnlockEverything() { RemoveAds(); }

void HX_MainMenu::openLink(const std::string& link) {
  hooks::Click();
  engine::Application::OpenURL(link);
}

void HX_MainMenu::DialogueOpen(engine::GameObject* dialogue) {
  hooks::Click();
  if (dialogue) dialogue->SetActive(true);
}

void HX_MainMenu::Exit() {
  hooks::Click();
  engine::Application::Quit();
}

void HX_MainMenu::playBtnSound() { hooks::Click(); }

// ---- mainMenu ----

void mainMenu::playBtnSound() { hooks::Click(); }

void mainMenu::removeADs() {
  // PreferenceManager counts adverts as on only while this key holds 0, so 1 switches them off.
  // The small banners are then hidden by direct calls.
  Prefs::SetInt("RemoveAds", 1);
  hooks::WithHandler("Hide_SmallBanner1Event, Hide_SmallBanner2Event", [](Handler& h) {
    h.Hide_SmallBanner1Event();
    h.Hide_SmallBanner2Event();
  });
}

void mainMenu::unlockAll() {
  removeADs();
  VL_API::AddCurrency(20000);
  Prefs::SetInt("Coins", Prefs::GetInt("Coins") + 5000);
}

// The same amount goes to two keys: "Currency", whose event makes labels read it again, and
// "Coins", written without an event.
void mainMenu::getCoins(int Amount) {
  VL_API::AddCurrency(Amount);
  Prefs::SetInt("Coins", Prefs::GetInt("Coins") + Amount);
}

void mainMenu::SpinAndWinEnable() {
  if (Spin_AndWin) Spin_AndWin->SetActive(true);
  // Scaled to zero instead of deactivated, so the ui object stays active. SpinAndWinDisable writes
  // a scale of one, not the earlier value, so the ui must normally stand at one.
  if (ui) ui->transform().setLocalScale(math::Vector3::zero());
  if (Camera) Camera->SetActive(false);
}

void mainMenu::SpinAndWinDisable() {
  if (ui) ui->transform().setLocalScale(math::Vector3::one());
  if (Camera) Camera->SetActive(true);
  if (Spin_AndWin) Spin_AndWin->SetActive(false);
  // Closing the wheel asks for an interstitial, which also pushes back a timed one that was close.
  hooks::StandardInterstitialRequest();
}

// The coins are added only if the advert pays the delegate; with no advert service the button
// grants nothing.
void mainMenu::doubleRewardBtn() { hooks::ShowRewarded({this, &mainMenu::doubleTheReward}); }

void mainMenu::doubleTheReward() { VL_API::AddCurrency(1000); }

// ---- HX_LevelSelection ----

void HX_LevelSelection::Start() {
  hooks::WithHandler("Show_SmallBanner2", [](Handler& h) { h.Show_SmallBanner2(); });
  engine::Time::setTimeScale(1);
  // The audio pause is global like the time scale, so a pause left by an earlier scene is lifted
  // here.
  audio::AudioListener::setPause(false);
  checkMode();
  hooks::WithHandler("ShowMediumBanner(BottomRight)",
                     [](Handler& h) { h.ShowMediumBanner(AdPosition::BottomRight); });
  hooks::LogEvent("ENTER_IN_MODE_SELECTION");
}

void HX_LevelSelection::checkMode() {
  if (mode3Locked) mode3Locked->SetActive(Prefs::GetInt("UnlockMode3") != 2);
}

void HX_LevelSelection::hidebanner() {
  hooks::WithHandler("HideMediumBannerEvent", [](Handler& h) { h.HideMediumBannerEvent(); });
}

// Mode 3 has a lock object on this screen, hidden at once, while mode 4 needs only its key. Other
// numbers do nothing.
void HX_LevelSelection::unlockMode(int modeNumber) {
  if (modeNumber == 4) {
    Prefs::SetInt("UnlockMode4", 2);
  } else if (modeNumber == 3) {
    if (mode3Locked) mode3Locked->SetActive(false);
    Prefs::SetInt("UnlockMode3", 2);
  }
}

// Modes 1 and 2 load their scene at once and differ in raceCondition, 0 or 1. Modes 3 and 4 go
// through startLockedMode, which may refuse.
void HX_LevelSelection::playMode(int modeID) {
  hooks::Click();
  HX_SaveData::Instance().setModeID(modeID);
  switch (modeID) {
    case 1:
    case 2:
      // The load takes effect after this step, so the writes after it still land.
      Prefs::SetInt("adShowMore", 5);
      LoadThroughLoadingScene(modeID == 1 ? "Gameplay_1" : "Gameplay_1 1");
      Prefs::SetInt("raceCondition", modeID == 1 ? 0 : 1);
      break;
    case 3:
      // The second argument is what "Mode" will hold, not the mode number: mode 3 stores 2, mode 4
      // stores 4.
      startLockedMode("UnlockMode3", 2);
      break;
    case 4:
      startLockedMode("UnlockMode4", 4);
      break;
    default:
      break;
  }
  if (auto* menuSound = hooks::Find<MenuSoundService>()) menuSound->PlayMainButtonSound();
}

void HX_LevelSelection::startLockedMode(const char* unlockKey, int modeValue) {
  // Leaves before anything changes, so a locked mode keeps the selection panel open.
  if (Prefs::GetInt(unlockKey) != 2) return;
  if (ModeSelection) ModeSelection->SetActive(false);
  PlayLevel(0);
  Prefs::SetInt("Mode", modeValue);
}

void HX_LevelSelection::PlayLevel(int level) {
  HX_SaveData::Instance().CurrentLevel = level;
  HX_SaveData::Instance().showAd();
  // Names the scene to come; PlayLevel itself calls no load.
  LoadScene::SceneName = ToString(NextScene);
}

void HX_LevelSelection::BackBtn() {
  hooks::Click();
  LoadThroughLoadingScene("CharacterSelection");
}
