/*
 * Declares the components behind the main menu and level selection screens, with button actions as
 * public methods and scene objects as engine references. Both screen classes carry a target scene
 * as an enumeration value, while the action class gathers sounds, purchases and coins. BackPanel
 * works without buttons: it ties a canvas to its own enabled state.
 */
#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "shell/SceneFlow.h"

// The main menu's screen buttons.
class HX_MainMenu : public engine::Component {
 public:
  // Set on the screen; no behaviour uses them.
  Scenes NextScene = Scenes::PlayerSelection;
  engine::Ref<engine::GameObject> SettingDialogue;
  engine::Ref<engine::GameObject> ExitDialogue;
  engine::Ref<ui::Text> totalCoins;

  void Start() override;

  void PlayBtn();
  void RemoveAds();
  void UnlockEverything();
  void openLink(const std::string& link);
  void DialogueOpen(engine::GameObject* dialogue);
  void Exit();
  void playBtnSound();
  void soundOn();
  void soundOff();

 private:
  void setSound(bool on);
};

// The main menu's actions: sounds, advert removal, coin grants and the fortune-wheel panel.
class mainMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ui;
  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::GameObject> Spin_AndWin;

  void playBtnSound();
  // The four sound methods below are separate names for one action, so a change to playBtnSound
  // reaches all of them.
  void ShopbtnSound() { playBtnSound(); }
  void Exitbtnsound() { playBtnSound(); }
  void spinbtnsound() { playBtnSound(); }
  void buttonsound() { playBtnSound(); }
  void removeADs();
  void unlockAll();
  void getCoins(int Amount);
  void SpinAndWinEnable();
  void SpinAndWinDisable();
  void doubleRewardBtn();
  void doubleTheReward();
};

class HX_LevelSelection : public engine::Component {
 public:
  Scenes NextScene = Scenes::Gameplay_2;
  engine::Ref<engine::GameObject> ModeSelection;
  engine::Ref<engine::GameObject> mode3Locked;

  void Start() override;

  void playMode(int modeID);
  void BackBtn();
  void unlockMode(int modeNumber);
  void checkMode();
  void hidebanner();
  void PlayLevel(int level);

 private:
  void startLockedMode(const char* unlockKey, int modeValue);
};

// Hides a canvas while the panel is shown.
class BackPanel : public engine::Component {
 public:
  // May be left unset; the panel then opens and closes without touching any canvas.
  engine::Ref<engine::GameObject> canvas;

  void OnEnable() override {
    if (canvas) canvas->SetActive(false);
  }
  void OnDisable() override {
    // Shows the canvas whatever its state was before the panel opened, since the earlier state is
    // not remembered.
    if (canvas) canvas->SetActive(true);
  }
};
