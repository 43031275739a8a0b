/*
 * Declares the two controllers together with the structs that group their scene references. Their
 * class names differ only in the case of the first letter, so check which one a call means. Both
 * offer a static `instance`, and their references may be empty, since the methods test them before
 * use. In gameManager, startTimer raises timerStart, and TimeOver or ifAnyLevelEnd clears it. A
 * finished level goes through leveCompleted, which brakes the car, and then doneComplete, which
 * frees it.
 */
#pragma once

#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/PostEffects.h"
#include "platform/ui/UI.h"

// The two scene-wide controllers of a gameplay scene. `GameManager` owns the player's control
// sets, pause and the scene exits; `gameManager` is the hub of the challenge levels.

// One control set of the player: its input object, its camera and, for the on-foot set, the
// walking character.
struct AllControllers {
  engine::Ref<engine::GameObject> Controller;
  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::GameObject> playerPosition;  // optional
};

struct UIElements {
  engine::Ref<engine::GameObject> carEnterBtn;
  engine::Ref<engine::GameObject> carExitBtn;
  engine::Ref<engine::GameObject> fadeManager;
  // The dialog canvas's touch receiver: enabled means the dialogs take touches.
  engine::Ref<engine::Component> _DialoguePopup;
  engine::Ref<engine::GameObject> pausePanel;
};

class GameManager : public engine::Component {
 public:
  static inline engine::Registered<GameManager> instance;

  // setController hides only the sets listed here, so a set missing from the list would stay on
  // after a switch.
  std::vector<AllControllers> allControllers;
  UIElements uiElements;
  engine::Ref<CarSwitcher> _controllerDetection;
  // Shown by IsBust and hidden again by IsRes.
  engine::Ref<engine::GameObject> IsBusted;
  engine::Ref<engine::GameObject> motxCamera;
  // Scene references that other screens read.
  engine::Ref<engine::GameObject> bikeTrafficObj;
  engine::Ref<engine::GameObject> ResetCarAvalible;
  engine::Ref<engine::GameObject> CoinsBurst;
  engine::Ref<engine::GameObject> DollarBurst;
  engine::Ref<engine::GameObject> _CamProvider;
  engine::Ref<engine::GameObject> jerking;

  void Start() override;

  void setController(const AllControllers& controllerName);
  void setTrafficController();
  void pauseGame();
  void resume();
  void restart();
  void RestartScene();
  void IsBust();
  void IsRes();
  void mainMenu();
  void playBtnSound();

 private:
  void enableDialogs();
};

struct inWaterEffect {
  engine::Ref<render::WaterDistortionFilter> _waterEffect;
  engine::Ref<render::ColorClampFilter> _waterColor;
};

struct UI_Elements {
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> arrow_Failed;
  engine::Ref<engine::GameObject> arrow_Text;
  engine::Ref<ui::Button> watchVideoBtn;
  engine::Ref<engine::GameObject> stuntChallenge;
  engine::Ref<engine::GameObject> driftChallenge;
  engine::Ref<ui::Text> coins;
  engine::Ref<ui::Text> points;
  engine::Ref<ui::Text> Stuntcoins;
  engine::Ref<ui::Text> Stuntpoints;
  engine::Ref<engine::GameObject> missionLoading;
  engine::Ref<engine::GameObject> airObj;
  engine::Ref<ui::Text> AirName;
  engine::Ref<ui::Text> AirText;
  engine::Ref<ui::Text> AirCoins;
  engine::Ref<engine::GameObject> speedCheckObject;
  engine::Ref<ui::Text> speedCheckText;
  engine::Ref<ui::Text> speedCheckTextCong;
  engine::Ref<engine::GameObject> SpeedAchievedPanel;
  engine::Ref<engine::GameObject> timerObj;
  engine::Ref<ui::Text> timerText;
  engine::Ref<engine::GameObject> timerRed;
  engine::Ref<engine::GameObject> timeOverObj;
};

// Hidden in the open world: resetLevelObjects switches these off where it switches the stunts on.
struct driftLevelObjects {
  std::vector<engine::Ref<engine::GameObject>> allLevels;
};

// Shown in the open world; ifAnyLevelStart hides them and resetLevelObjects brings them back.
struct stuntLevels {
  std::vector<engine::Ref<engine::GameObject>> allStunts;
};

struct goldCollection {
  int totalGold = 0;
  int goldGet = 0;
  engine::Ref<ui::Text> goldText;
  engine::Ref<engine::GameObject> goldParticles;
};

class gameManager : public engine::Component {
 public:
  static inline engine::Registered<gameManager> instance;

  inWaterEffect _inWaterEffect;
  UI_Elements _ui_Elements;
  driftLevelObjects _driftLevels;
  stuntLevels _stuntLevels;
  goldCollection gold;
  // Visible between levels: both level-start methods hide them and resetLevelObjects shows them.
  std::vector<engine::Ref<engine::GameObject>> allLevelIndication;
  engine::Ref<engine::GameObject> playerCar;
  engine::Ref<engine::GameObject> trafficContainer;
  // These two fill the non-stunt result panel and are zeroed when a mega-ramp level times out. The
  // stunt pair below is separate and isn't cleared by that.
  int pointsGet = 0;
  int coinsGet = 0;
  int stuntLevelsCoins = 0;
  int stuntLevelsPoints = 0;
  std::vector<engine::Ref<DashboardButton>> dashboardButtons;
  // Length of a countdown in seconds; 180 starts the display at 3 minutes.
  float totalTime = 180;
  // Seconds left, reset to totalTime by startTimer and never left below 0 by Update.
  float currentTime = 0;
  bool timerStart = false;
  // Makes TimeOver undo the ramp level. Set it after ifAnyLevelStart, which clears it.
  bool megaRamp = false;
  bool driftLevel = false;
  bool levelFailed = false;

  void Start() override;
  void Update() override;

  void startTimer();
  // `flag` true also restores the level markers, as the expired countdown does.
  void TimeOver(bool flag);
  void ifAnyLevelStart();
  void ifStuntLevelStart();
  void ifAnyLevelEnd();
  void leveCompleted(bool stunt);
  void doneComplete();
  void MissionCom();
  void restart();
  void watchVideo();
  void rewardDone();
  void checkAllScores();
  void stopControllerBtn();
  void CloseSpeedAchievedPanel();

 private:
  void updateTimerDisplay();
  void resetLevelObjects();
  void resetMegaRamp();
  void setPlayerCarDrag(float drag);
};
