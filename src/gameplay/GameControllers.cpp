/*
 * Switches the player's control sets, pauses and leaves the scene, and runs the state of the
 * challenge levels: countdown, result panel and the return to the open world. A level start hides
 * the markers of the other challenges, and its end or a time-over brings them back through
 * resetLevelObjects. The countdown runs in Update only while timerStart is set, and megaRamp
 * decides whether a time-over must also undo a ramp level. The time scale is shared by both
 * controllers, so each path that leaves a pause, a bust or a speed capture sets it back to 1.
 */
#include "gameplay/GameControllers.h"

#include <cmath>
#include <string>

#include "gameplay/Scenery.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"
#include "platform/math/Color.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"

using engine::GameObject;
using engine::Ref;
using engine::Time;

namespace {

// An empty reference is skipped, so a scene can leave out objects it doesn't have.
void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void showAll(const std::vector<Ref<GameObject>>& objects, bool shown) {
  for (const auto& object : objects) show(object, shown);
}

// Where the driver of the car that the vehicle camera follows gets out; null when no car is
// followed or it has no exit point.
GameObject* exitPointOfFollowedCar() {
  auto* camera = engine::Find<vehicle::VehicleCamera>();
  if (!camera || !camera->cameraTarget) return nullptr;
  auto* marker = camera->cameraTarget->gameObject().GetComponentInChildren<CarExitPoint>();
  return marker ? marker->exitPoint() : nullptr;
}

}  // namespace

// ---- GameManager ----

void GameManager::Start() {
  hooks::WithHandler("LoadInterstitialAd", [](Handler& h) { h.LoadInterstitialAd(); });
}

void GameManager::setController(const AllControllers& controllerName) {
  if (controllerName.playerPosition) {
    // The exit point is read before setTrafficController hides the sets, because the lookup goes
    // through the vehicle camera. Without an exit point the character keeps its old position.
    if (GameObject* exit = exitPointOfFollowedCar()) {
      controllerName.playerPosition->transform().setPosition(exit->transform().position());
    }
  }
  // Hiding comes first: the chosen set may itself be in allControllers, and the other order would
  // hide it again.
  setTrafficController();
  show(controllerName.Controller, true);
  show(controllerName.Camera, true);
  show(controllerName.playerPosition, true);
}

// Hides the parts of every listed control set and touches no traffic. Called alone, it leaves none
// of them shown until setController picks one.
void GameManager::setTrafficController() {
  for (const AllControllers& set : allControllers) {
    show(set.Controller, false);
    show(set.Camera, false);
    show(set.playerPosition, false);
  }
}

void GameManager::enableDialogs() {
  if (uiElements._DialoguePopup) uiElements._DialoguePopup->setEnabled(true);
}

void GameManager::pauseGame() {
  Time::setTimeScale(0);
  // The countdown is held separately because GamePaused reads this hold and not the time scale.
  if (auto* countdown = engine::Find<MissionCountdown>()) countdown->holdCountdown(true);
  enableDialogs();
  show(uiElements.pausePanel, true);
}

void GameManager::resume() {
  Time::setTimeScale(1);
  if (auto* countdown = engine::Find<MissionCountdown>()) countdown->holdCountdown(false);
  show(uiElements.pausePanel, false);
}

void GameManager::restart() {
  // pauseGame leaves the scale at 0, so it is put back before the loading scene is asked for.
  Time::setTimeScale(1);
  LoadThroughLoadingScene("GamePlay");
}

void GameManager::mainMenu() {
  Time::setTimeScale(1);
  LoadThroughLoadingScene("MainMenu");
}

// Busted: the panel shows after 3 s and the scene reloads 4 s after that. Scheduled calls go on
// even if this object is hidden meanwhile, so a bust always ends in the reload.
void GameManager::RestartScene() {
  enableDialogs();
  Invoke("IsBust", 3, &GameManager::IsBust);
  Invoke("IsRes", 7, &GameManager::IsRes);
}

void GameManager::IsBust() { show(IsBusted, true); }

void GameManager::IsRes() {
  Time::setTimeScale(1);
  LoadThroughLoadingScene("GamePlay");
  show(IsBusted, false);
}

void GameManager::playBtnSound() { hooks::Click(); }

// ---- gameManager ----

void gameManager::Start() {
  if (auto* music = hooks::Find<GameplaySoundtrack>()) music->PlayGamePlaySound();
}

void gameManager::Update() {
  if (!timerStart) return;
  currentTime -= Time::deltaTime();
  if (currentTime <= 0) {
    // Clamping keeps the last display at zero: with 0.01 s left and a 0.016 s frame, the time
    // would be -0.006 and its minutes would floor to -1. TimeOver clears timerStart, so the
    // time-over runs once per countdown.
    currentTime = 0;
    TimeOver(true);
  }
  updateTimerDisplay();
}

void gameManager::startTimer() {
  show(_ui_Elements.timerObj, true);
  currentTime = totalTime;
  // Writes the full time at once, so the timer object doesn't show an old value until the next
  // Update.
  updateTimerDisplay();
  timerStart = true;
}

// Splits the seconds left into whole minutes and seconds, rounding down: 95.7 gives 1 and 35. The
// red state starts below 30, so exactly 30 is still white.
void gameManager::updateTimerDisplay() {
  int minutes = static_cast<int>(std::floor(currentTime / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(currentTime, 60.0f)));
  bool hurry = currentTime < 30;
  if (ui::Text* text = _ui_Elements.timerText.get()) {
    text->text = engine::FormatTwoDigits(minutes) + ":" + engine::FormatTwoDigits(seconds);
    text->color = hurry ? math::Color::red() : math::Color::white();
  }
  show(_ui_Elements.timerRed, hurry);
}

// Puts the open world's markers back: indicators and stunts are shown, while drift levels are
// hidden until one is taken.
void gameManager::resetLevelObjects() {
  showAll(allLevelIndication, true);
  showAll(_driftLevels.allLevels, false);
  showAll(_stuntLevels.allStunts, true);
}

// Ends the countdown as a failure. With `flag` false the level markers stay as they are, but a
// running mega-ramp level is undone either way.
void gameManager::TimeOver(bool flag) {
  timerStart = false;
  show(_ui_Elements.timerObj, false);
  show(_ui_Elements.timeOverObj, true);
  if (flag) resetLevelObjects();
  if (!megaRamp) return;
  resetMegaRamp();
  if (changeSkyBox::instance) changeSkyBox::instance->openWorldSkyBox();
}

// Undoes a mega-ramp level. The tallies and the traffic are restored even when the scene has no
// MegaRampLevels; the car and the level objects need it.
void gameManager::resetMegaRamp() {
  pointsGet = 0;
  coinsGet = 0;
  show(trafficContainer, true);
  auto* levels = hooks::Find<MegaRampLevels>();
  if (!levels) return;
  physics::Rigidbody* body = levels->playerCarBody();
  // Physics doesn't move a kinematic body by forces or gravity, so the car would hang where it is
  // put if this stayed set.
  if (body) body->isKinematic = false;
  levels->clearRampStarted();
  if (body) {
    if (GameObject* spawn = levels->completionSpawnPoint()) {
      body->transform().setPosition(spawn->transform().position());
      body->transform().setRotation(spawn->transform().rotation());
    }
  }
  for (GameObject* object : levels->hiddenObjects()) {
    if (object) object->SetActive(true);
  }
  if (GameObject* level = levels->currentLevel()) level->SetActive(false);
}

void gameManager::ifAnyLevelStart() {
  megaRamp = false;  // a new level ends any mega-ramp one; a mega-ramp start sets it again
  showAll(allLevelIndication, false);
  showAll(_stuntLevels.allStunts, false);
  hooks::TimerNudge();
}

// Unlike ifAnyLevelStart, this leaves allStunts alone, so the stunt objects stay visible during a
// stunt level.
void gameManager::ifStuntLevelStart() {
  megaRamp = false;
  showAll(allLevelIndication, false);
  hooks::TimerNudge();
}

void gameManager::ifAnyLevelEnd() {
  resetLevelObjects();
  timerStart = false;
  hooks::LogEvent("Mission_Is_Complete");
  hooks::TimerNudge();
}

void gameManager::setPlayerCarDrag(float drag) {
  if (!playerCar) return;
  if (auto* body = playerCar->GetComponent<physics::Rigidbody>()) body->drag = drag;
}

// Shows exactly one of the two result panels and fills it from its own tallies: the stuntLevels
// pair for a stunt, coinsGet and pointsGet otherwise. The raised drag lasts until doneComplete.
void gameManager::leveCompleted(bool stunt) {
  const UI_Elements& ui = _ui_Elements;
  show(ui.stuntChallenge, stunt);
  show(ui.driftChallenge, !stunt);
  auto write = [](const Ref<ui::Text>& label, int value) {
    if (label) label->text = std::to_string(value);
  };
  if (stunt) {
    write(ui.Stuntcoins, stuntLevelsCoins);
    write(ui.Stuntpoints, stuntLevelsPoints);
  } else {
    write(ui.coins, coinsGet);
    write(ui.points, pointsGet);
  }
  setPlayerCarDrag(5);  // the car brakes to a stop under the panel
  hooks::TimerNudge();
}

void gameManager::doneComplete() {
  hooks::Click();
  // Takes back the drag of 5 set by leveCompleted; without this the car would stay braked after
  // the panel.
  setPlayerCarDrag(0.01f);
  hooks::StandardInterstitialRequest();
}

void gameManager::MissionCom() { show(_ui_Elements.missionLoading, true); }

void gameManager::restart() {
  Time::setTimeScale(1);
  hooks::Click();
  LoadThroughLoadingScene("Gameplay_1");
}

void gameManager::watchVideo() {
  hooks::Click();
  // Nothing is granted here; the screen changes only when rewardDone is called back.
  hooks::ShowRewarded({this, &gameManager::rewardDone});
  hooks::TimerNudge();
}

void gameManager::rewardDone() {
  show(_ui_Elements.arrow_Failed, false);
  show(_ui_Elements.arrow_Text, true);
  // Blocks a second press of the video button once the reward has been given.
  if (_ui_Elements.watchVideoBtn) _ui_Elements.watchVideoBtn->interactable = false;
}

// Hides the air display and the gold particles; no score is read or changed.
void gameManager::checkAllScores() {
  show(_ui_Elements.airObj, false);
  show(gold.goldParticles, false);
}

// Releases each dashboard button in code, for when the touch that pressed it may not end normally.
void gameManager::stopControllerBtn() {
  for (const auto& button : dashboardButtons) {
    if (button) button->setPressing(false);
  }
}

void gameManager::CloseSpeedAchievedPanel() {
  // The preference is written only if WithHandler returns true; the panel closes and time resumes
  // in both cases.
  if (hooks::WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); })) {
    store::Prefs::SetInt("loadInterstitialAD", 5);
  }
  Time::setTimeScale(1);  // the speed capture slowed the game down
  show(_ui_Elements.SpeedAchievedPanel, false);
}
