#include "missions/Missions.h"

#include <cmath>

#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Color.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Hooks.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/RaceManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Time;

namespace {

// An unset reference is skipped, so callers can pass optional scene objects without testing them.
void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void write(const Ref<ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// The listener keeps a bare pointer to the manager, so the manager must outlive it.
void bind(const Ref<ui::Button>& button, MissionManager* manager, void (MissionManager::*call)()) {
  if (button) button->AddListener([manager, call] { (manager->*call)(); });
}

TimerScriptAD* interstitialTimer() { return hooks::Find<TimerScriptAD>(); }

// The interstitial every mission button asks for, and the timer nudge after it.
void requestInterstitial() { hooks::StandardInterstitialRequest(); }

}  // namespace

void MissionManager::Awake() {
  if (Instance) {  // not yet this one: it is enabled after its Awake
    engine::Destroy(&gameObject());
    return;
  }
  currentMissionIndex = 0;
}

void MissionManager::Start() {
  bind(AcceptButton, this, &MissionManager::OnAcceptMission);
  bind(RejectButton, this, &MissionManager::OnRejectMission);
  bind(NextMissionButton, this, &MissionManager::OnNextMission);
}

const MissionData* MissionManager::currentMission() const {
  if (currentMissionIndex < 0 || currentMissionIndex >= static_cast<int>(Missions.size())) {
    return nullptr;
  }
  return &Missions[currentMissionIndex];
}

// The order matters: a finished mission's object stays active until OnNextMission, so the result
// is tested before "running". setUpMission can show both the mission object and the objective
// panel, and that counts as running.
std::string MissionManager::state() const {
  const MissionData* mission = currentMission();
  if (missionConcluded) return failed ? "failed" : "completed";
  if (mission && mission->MissionObject && mission->MissionObject->activeSelf()) return "running";
  if (GameElements.ObjectivePanel && GameElements.ObjectivePanel->activeSelf()) return "offered";
  return "idle";
}

GameObject* MissionManager::myCar() const { return detector ? detector->obj1.get() : nullptr; }

// ---- the offer ----

void MissionManager::CallitOnEnable() {
  const MissionData* mission = currentMission();
  if (mission && GameElements.ObjectivePanel && GameElements.ObjectivePanel->activeSelf()) {
    show(mission->IconToActivate, true);
    write(GameElements.ObjectiveText, mission->Objectives);
    write(GameElements.CoinRewardText, std::to_string(mission->CoinReward));
  }
  // The offer's label is fixed: it does not count down.
  write(GameElements.timerText, std::to_string(kOfferSeconds) + " seconds");
}

void MissionManager::OnAcceptMission() {
  // Without a car to seat the player in, the offer stays up rather than half-accepting.
  if (!myCar() && !currentCarEntry()) {
    engine::Debug::LogWarning("mission " + std::to_string(currentMissionIndex) +
                              " needs a car and the scene has none to seat the player in");
    return;
  }
  requestInterstitial();
  Time::setTimeScale(1);
  ActivateMission(currentMissionIndex);
  audio::AudioListener::setPause(false);
  show(GameElements.ObjectivePanel, false);
  if (TimerScriptAD* timer = interstitialTimer()) timer->isMission = true;
  showStreets(false);
  if (TimerScriptAD* timer = interstitialTimer()) timer->myFloat = 50;
  showExitButton(false);  // no leaving the car during a mission
  if (const MissionData* mission = currentMission(); mission && mission->IsDrift) {
    setCarBehavior(1);
  }
  logMission("MissionAccepted");
}

void MissionManager::OnRejectMission() {
  requestInterstitial();
  Time::setTimeScale(1);
  if (const MissionData* mission = currentMission()) show(mission->MissionObject, false);
  show(GameElements.ObjectivePanel, false);
  show(GameElements.Timer, false);
  // Without this, Update would keep counting a rejected mission down to failMission.
  isTimerEnabled = false;
  if (TimerScriptAD* timer = interstitialTimer()) timer->myFloat = 50;
  showExitButton(true);
  logMission("MissionRejected");  // the same mission is offered again
}

void MissionManager::OnNextMission() {
  requestInterstitial();
  Time::setTimeScale(1);
  show(GameElements.MissionCompleteText, false);
  show(GameElements.MissionComplete, false);
  show(GameElements.Timer, false);
  isTimerEnabled = false;
  if (TimerScriptAD* timer = interstitialTimer()) timer->isMission = false;
  showStreets(true);
  showExitButton(true);
  // Logged before the index moves, so it carries the finished mission's number; MissionNumberStart
  // below carries the next one's.
  logMission("MissionCompleted");
  // While this stays set, failMission and CompleteMission return at once.
  missionConcluded = false;
  // The finished mission's route goes; the next one shows when it is accepted.
  if (const MissionData* mission = currentMission()) show(mission->MissionObject, false);
  int count = static_cast<int>(Missions.size());
  // With three missions, index 2 is followed by 0. An empty list stays at 0, which avoids a
  // remainder by zero.
  currentMissionIndex = count > 0 ? (currentMissionIndex + 1) % count : 0;
  logMission("MissionNumberStart");
}

// ---- starting a mission ----

void MissionManager::ActivateMission(int missionIndex) {
  if (missionIndex < 0 || missionIndex >= static_cast<int>(Missions.size())) {
    engine::Debug::LogWarning("there is no mission " + std::to_string(missionIndex) + " of " +
                              std::to_string(Missions.size()));
    return;
  }
  if (myCar()) {
    // A player who pressed the exit button just before accepting stays in the mission's car.
    detector->stayInCar();
  } else if (!getIntoCurrentCar()) {
    engine::Debug::LogWarning("mission " + std::to_string(missionIndex) +
                              " needs a car and the player has none to get into");
    return;
  }
  setUpMission(missionIndex);
}

// The car a player on foot is seated in: the race manager's current car, else the car the
// switcher last approached (the one just left stands there again, parked).
controllerCollision* MissionManager::currentCarEntry() const {
  if (!detector) return nullptr;
  VL_GameplayManager* race = VL_GameplayManager::Instance();
  if (race && race->currentPlayerCar) {
    if (auto* entry =
            race->currentPlayerCar->gameObject().GetComponentInChildren<controllerCollision>(true))
      return entry;
  }
  return detector->controller ? detector->controller->GetComponent<controllerCollision>() : nullptr;
}

// On foot: into the current car, through the switcher as the player would.
bool MissionManager::getIntoCurrentCar() {
  controllerCollision* entry = currentCarEntry();
  if (!entry) return false;
  detector->controller = &entry->gameObject();
  show(entry->carEngineEnabled, true);
  detector->controllerName = "Collectable";
  detector->getInBtn();
  return myCar() != nullptr;
}

void MissionManager::setUpMission(int index) {
  currentMissionIndex = index;
  const MissionData& mission = Missions[index];
  show(mission.MissionObject, true);
  missionTime = mission.duration();
  show(GameElements.Timer, mission.IsTimeBased);
  isTimerEnabled = mission.IsTimeBased;
  if (isTimerEnabled) writeCountdown();
  show(GameElements.ObjectivePanel, !mission.Objectives.empty());
  write(GameElements.ObjectiveText, mission.Objectives);
  GameObject* car = myCar();
  if (auto* body = car ? car->GetComponent<physics::Rigidbody>() : nullptr) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
  if (car && mission.SpawnPoint) {
    car->transform().setPosition(mission.SpawnPoint->transform().position());
    car->transform().setRotation(mission.SpawnPoint->transform().rotation());
  }
}

// ---- the countdown and the results ----

void MissionManager::Update() {
  bool skip = skipNextStep_;
  skipNextStep_ = false;
  if (!isTimerEnabled || missionTime <= 0 || timerPaused || skip) return;
  missionTime -= Time::unscaledDeltaTime();  // slow motion must not stretch a mission
  if (missionTime <= 0) missionTime = 0;
  writeCountdown();
  if (missionTime <= 0) failMission();
}

void MissionManager::OnApplicationPause(bool paused) {
  if (!paused) skipNextStep_ = true;
}

void MissionManager::writeCountdown() {
  // Both parts are cut down to whole numbers: 125.7 shows 02:05, and the last second reads 00:00
  // before the time is up.
  int minutes = static_cast<int>(missionTime / 60);
  int seconds = static_cast<int>(std::fmod(missionTime, 60.0f));
  if (ui::Text* text = GameElements.TimerText.get()) {
    text->text = engine::FormatTwoDigits(minutes) + ":" + engine::FormatTwoDigits(seconds);
    if (missionTime <= kRedFrom) text->color = math::Color::red();
  }
}

void MissionManager::failMission() {
  if (missionConcluded) return;
  missionConcluded = true;
  failed = true;
  show(GameElements.MissionFailedText, true);
  StartCoroutine(resultDialog(GameElements.MissionFailedText, GameElements.MissionFailed));
  isTimerEnabled = false;
  showStreets(true);
  // A failed mission is over too: the advert timer runs again.
  if (TimerScriptAD* timer = interstitialTimer()) timer->isMission = false;
  if (const MissionData* mission = currentMission(); mission && mission->IsDrift) {
    setCarBehavior(0);
  }
}

// The streets and the exit button come back in OnNextMission, not here.
void MissionManager::CompleteMission() {
  if (missionConcluded) return;
  missionConcluded = true;
  failed = false;
  writeRewards();
  show(GameElements.MissionCompleteText, true);
  StartCoroutine(resultDialog(GameElements.MissionCompleteText, GameElements.MissionComplete));
  isTimerEnabled = false;
  if (TimerScriptAD* timer = interstitialTimer()) timer->isMission = false;
  if (const MissionData* mission = currentMission(); mission && mission->IsDrift) {
    setCarBehavior(0);
  }
}

// The manager pays nothing: the complete panel's buttons do. The reward line and its double
// are shown again for a rewarded mission after one without a reward hid them.
void MissionManager::writeRewards() {
  const MissionData* mission = currentMission();
  bool rewarded = mission && mission->IsRewardBased && mission->CoinReward > 0;
  if (rewarded) write(GameElements.MissionCompleteReward, std::to_string(mission->CoinReward));
  show(GameElements.MissionCompleteRewardCoinsObj, rewarded);
  show(GameElements.DoubleRewardBtn, rewarded);
}

// The game freezes under the result panel until one of its buttons restores the time scale.
engine::Sequence MissionManager::resultDialog(Ref<GameObject> text, Ref<GameObject> panel) {
  co_await engine::WaitForSeconds{kResultWait};
  Time::setTimeScale(0);
  show(text, false);
  show(panel, true);
}

// ---- helpers ----

void MissionManager::showStreets(bool shown) {
  show(civilians, shown);
  show(trafficCars, shown);
}

void MissionManager::setCarBehavior(int behavior) {
  VL_GameplayManager* race = VL_GameplayManager::Instance();
  if (race && race->currentPlayerCar) race->currentPlayerCar->SetBehavior(behavior);
}

void MissionManager::showExitButton(bool shown) {
  if (GameManager::instance) show(GameManager::instance->uiElements.carExitBtn, shown);
}

void MissionManager::logMission(const char* event) const {
  hooks::LogEvent(event, "mission_index", currentMissionIndex);
}
