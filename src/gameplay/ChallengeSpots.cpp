/*
 * Turns trigger volumes in the world into challenge offers, pickups and speed checks for the
 * player's car. A challenge trigger remembers the car and rings the phone panel with itself as the
 * caller; its readyToGo later tells the game hub, moves the car to the start and switches objects
 * on or off. The mega ramps share one manager that keeps the car and the level's ID from the offer
 * until the level is left, and changes the car's drag in between.
 */
#include "gameplay/ChallengeSpots.h"

#include "gameplay/GameControllers.h"
#include "gameplay/MissionPanels.h"
#include "gameplay/Scenery.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"
#include "shell/Currency.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"

using engine::GameObject;

namespace {

// The car a player-car collider belongs to: the object with its rigid body.
GameObject& carOf(GameObject& collider) {
  // Without a rigid body above it, the collider's own object stands for the car, so callers get a
  // usable reference either way.
  auto* body = collider.GetComponentInParent<physics::Rigidbody>();
  return body ? body->gameObject() : collider;
}

}  // namespace

float CarKmh(const GameObject& car) {
  auto* body = car.GetComponent<physics::Rigidbody>();
  // Turns metres per second into km/h: 25 m/s gives 90. A car without a rigid body reads as
  // standing still.
  return body ? body->velocity().magnitude() * 3.6f : 0;
}

void PlaceCar(GameObject& car, const GameObject& point) {
  car.transform().setPosition(point.transform().position());
  car.transform().setRotation(point.transform().rotation());
  if (auto* body = car.GetComponent<physics::Rigidbody>()) {
    // A car taken to a challenge start arrives at rest, whatever speed it rang the offer at.
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

// ---- triggerBar ----

void triggerBar::OnEnable() {
  if (challengeObj) challengeObj->SetActive(false);
}

void triggerBar::OnDisable() {
  for (auto& burst : bursts) {
    if (burst) engine::Destroy(burst.get());
  }
  bursts.clear();
}

void triggerBar::OnTriggerEnter(physics::Collider& other) {
  if (!waterEffect::IsPlayerCar(other.gameObject())) return;
  gameManager* hub = gameManager::instance.get();
  // The order decides when several flags are set: coinGet wins over starting, and starting over
  // stunt. A bar with none of them ignores the car.
  if (coinGet) {
    payCoin();
  } else if (starting) {
    // Kept before the phone rings, because readyToGo places this car and hands it on.
    player = &carOf(other.gameObject());
    if (phoneCall) phoneCall->ring(gameObject(), challengeName, false);
    hooks::TimerNudge();
  } else if (stunt) {
    if (LevelIndicator) LevelIndicator->SetActive(true);
    if (hub) hub->ifAnyLevelEnd();
  }
}

void triggerBar::payCoin() {
  if (particle && parentObject) {
    engine::GameObject* burst = engine::Instantiate(*particle, &parentObject->transform());
    ui::StretchOverParent(*burst);
    bursts.emplace_back(burst);
  }
  // The pay does not depend on the hub; only the running tally below does.
  VL_API::AddCurrency(kCoinBarPay);
  if (gameManager* hub = gameManager::instance.get()) {
    hub->stuntLevelsCoins += kTallyCoins;
    hub->stuntLevelsPoints += kTallyPoints;
  }
}

void triggerBar::readyToGo() {
  gameManager* hub = gameManager::instance.get();
  // A starting bar also hands the car to the loading panel and the start view, while other bars
  // only report a level start.
  if (starting) {
    if (hub) hub->ifStuntLevelStart();
    if (missionLoadingPanel::instance) missionLoadingPanel::instance->player = player;
    if (StartView::instance) StartView::instance->player = player;
  } else if (hub) {
    hub->ifAnyLevelStart();
  }
  if (player && spawnPoint) PlaceCar(*player, *spawnPoint);
  if (LevelIndicator) LevelIndicator->SetActive(false);
}

void triggerBar::accept() {
  readyToGo();
  if (challengeObj) challengeObj->SetActive(true);
  // Last, because switching the bar off ends its part and lets OnDisable clear the bursts.
  // Switching it on again makes OnEnable hide the challenge objects shown above.
  gameObject().SetActive(false);
}

// ---- cameraDetector ----

void cameraDetector::OnTriggerEnter(physics::Collider& other) {
  if (!waterEffect::IsPlayerCar(other.gameObject())) return;
  float kmh = CarKmh(carOf(other.gameObject()));
  // Compares the unrounded speed, and only the display drops the fraction: 119.9 against a limit
  // of 120 is too slow and shows as 119.
  if (kmh >= static_cast<float>(speed)) {
    captured(static_cast<int>(kmh));
  } else {
    tooSlow(static_cast<int>(kmh));
  }
}

void cameraDetector::captured(int kmh) {
  // Set even without a manager to show the panel, and still in force when this method returns.
  engine::Time::setTimeScale(kSlowMotion);
  if (manager) {
    UI_Elements& ui = manager->_ui_Elements;
    if (ui.SpeedAchievedPanel) ui.SpeedAchievedPanel->SetActive(true);
    if (ui.speedCheckTextCong) {
      ui.speedCheckTextCong->text =
          "Congratulations! You've captured an incredible speed of: <color=#00FF00>" +
          std::to_string(kmh) + " km/h</color>";
    }
  }
  VL_API::AddCurrency(kCapturePay);
  HX_SaveData& save = HX_SaveData::Instance();
  save.addCoins(kCapturePay);
}

void cameraDetector::tooSlow(int kmh) {
  if (!manager) return;
  UI_Elements& ui = manager->_ui_Elements;
  if (ui.speedCheckObject) ui.speedCheckObject->SetActive(true);
  if (ui.speedCheckText) {
    ui.speedCheckText->text = "Too Low Speed Captured: " + std::to_string(kmh) + " km/h";
    if (!colors.empty()) ui.speedCheckText->color = colors[0];
  }
}

// ---- getGold ----

void getGold::OnTriggerEnter(physics::Collider& other) {
  if (!waterEffect::IsPlayerCar(other.gameObject())) return;
  // A star opens the police fine panel instead of adding gold, and does not use the taken flag.
  if (isStar) {
    if (coinSound) coinSound->Play();
    if (auto* fine = engine::Find<PoliceFine>()) fine->openFinePanel();
    gameObject().SetActive(false);
  } else if (!taken) {
    // Set before collecting, so a second collider of the same car cannot count this piece again.
    taken = true;
    collectGold();
  }
}

void getGold::collectGold() {
  if (gameManager* hub = gameManager::instance.get()) {
    // Runs before the count goes up, so at this point goldGet does not yet include this piece.
    hub->checkAllScores();
    goldCollection& gold = hub->gold;
    if (gold.goldParticles) gold.goldParticles->SetActive(true);
    gold.goldGet += 1;
    if (gold.goldText) {
      gold.goldText->text =
          "Gold Found  " + std::to_string(gold.goldGet) + "/" + std::to_string(gold.totalGold);
    }
  }
  if (coinSound) coinSound->Play();
  gameObject().SetActive(false);
}

// ---- driftLevels ----

void driftLevels::OnTriggerEnter(physics::Collider& other) {
  if (!waterEffect::IsPlayerCar(other.gameObject())) return;
  player = &carOf(other.gameObject());
  if (phoneCall) phoneCall->ring(gameObject(), challengeName, true);
  // Raised as soon as the offer rings, not on acceptance; decline() takes it back.
  if (gameManager* hub = gameManager::instance.get()) hub->driftLevel = true;
  if (newPlayer) newPlayer->player = player;
}

void driftLevels::readyToGo() {
  if (levelObject) levelObject->SetActive(true);
  if (player && spawnPoint) PlaceCar(*player, *spawnPoint);
  if (LevelIndicator) LevelIndicator->SetActive(false);
  gameManager* hub = gameManager::instance.get();
  if (hub && hub->trafficContainer) hub->trafficContainer->SetActive(false);
  // Written before the behaviour changes, so code that SetBehavior runs already finds the
  // preference at 1.
  store::Prefs::SetInt("driftMode", 1);
  if (auto* car = player ? player->GetComponent<vehicle::CarController>() : nullptr) {
    car->SetBehavior(1);
  }
}

void driftLevels::accept() {
  readyToGo();
  gameObject().SetActive(false);
}

void driftLevels::decline() {
  if (gameManager* hub = gameManager::instance.get()) hub->driftLevel = false;
}

// ---- megaStuntManager ----

bool OnTheGround(const GameObject& car) {
  // One touching wheel is enough to count as grounded. A car without a controller counts as
  // airborne and so gets the air drag in Update.
  auto* controller = car.GetComponent<vehicle::CarController>();
  if (!controller) return false;
  for (const auto& wheel : controller->AllWheelColliders()) {
    if (wheel && wheel->isGrounded()) return true;
  }
  return false;
}

void megaStuntManager::Update() {
  // While the ramp is on, the drag is written every frame, so a value set elsewhere does not last.
  if (!megaRampStart || !player) return;
  if (physics::Rigidbody* body = playerCarBody()) {
    body->drag = OnTheGround(*player) ? kGroundDrag : kAirDrag;
  }
}

void megaStuntManager::stopRamp() {
  megaRampStart = false;
  // The ramp may end with the car in the air and the air drag applied. Update no longer corrects
  // that once the flag is down, so the ground drag is put back here.
  if (physics::Rigidbody* body = playerCarBody()) body->drag = kGroundDrag;
}

// Undoes what megaRampDetector::readyToGo switched: the level goes off, and the hidden objects,
// the traffic and the open-world sky come back. An ID outside the list skips only the level and
// the placing of the car.
void megaStuntManager::leaveLevel() {
  stopRamp();
  if (const megaRampLevels* level = current()) {
    if (level->level) level->level->SetActive(false);
    if (player && level->completeSpawnPoint) PlaceCar(*player, *level->completeSpawnPoint);
  }
  for (const auto& object : disableObjects) {
    if (object) object->SetActive(true);
  }
  gameManager* hub = gameManager::instance.get();
  if (hub && hub->trafficContainer) hub->trafficContainer->SetActive(true);
  if (changeSkyBox::instance) changeSkyBox::instance->openWorldSkyBox();
}

physics::Rigidbody* megaStuntManager::playerCarBody() {
  return player ? player->GetComponent<physics::Rigidbody>() : nullptr;
}

// Valid IDs run from 0 to size - 1: with three levels, -1 and 3 both give nullptr, which callers
// must test. The result points into allLevels, so do not hold it across a change to that list.
const megaRampLevels* megaStuntManager::current() const {
  if (ID < 0 || ID >= static_cast<int>(allLevels.size())) return nullptr;
  return &allLevels[static_cast<std::size_t>(ID)];
}

GameObject* megaStuntManager::completionSpawnPoint() {
  const megaRampLevels* level = current();
  return level ? level->completeSpawnPoint.get() : nullptr;
}

GameObject* megaStuntManager::currentLevel() {
  const megaRampLevels* level = current();
  return level ? level->level.get() : nullptr;
}

// Keeps the length and order of disableObjects, so an empty entry comes back as a null pointer
// that the caller must expect.
std::vector<GameObject*> megaStuntManager::hiddenObjects() {
  std::vector<GameObject*> objects;
  for (const auto& object : disableObjects) objects.push_back(object.get());
  return objects;
}

// ---- megaRampDetector ----

void megaRampDetector::OnTriggerEnter(physics::Collider& other) {
  GameObject& object = other.gameObject();
  if (object.layer != kRampCarLayer || !object.GetComponent<waterEffect>()) return;
  megaStuntManager* manager = megaStuntManager::instance.get();
  if (!manager) return;
  // The car is the collider's direct parent here, not the object with the rigid body that carOf
  // looks for. A collider without a parent stands for itself.
  engine::Transform* parent = object.transform().parent();
  manager->player = parent ? &parent->gameObject() : &object;
  if (manager->callPanel) manager->callPanel->ring(gameObject(), manager->challengeName, false);
  // The ramp begins with the offer, so the drag handling already runs while the phone rings;
  // decline() stops it.
  manager->megaRampStart = true;
}

void megaRampDetector::readyToGo() {
  megaStuntManager* manager = megaStuntManager::instance.get();
  if (!manager || ID < 0 || ID >= static_cast<int>(manager->allLevels.size())) return;
  const megaRampLevels& level = manager->allLevels[static_cast<std::size_t>(ID)];
  if (level.level) level.level->SetActive(true);
  // Has to be stored for leaveLevel and the level getters, which find this level through
  // current().
  manager->ID = ID;
  if (manager->player && level.levelSpawnPoint) PlaceCar(*manager->player, *level.levelSpawnPoint);
  gameManager* hub = gameManager::instance.get();
  if (hub && hub->trafficContainer) hub->trafficContainer->SetActive(false);
  if (changeSkyBox::instance) changeSkyBox::instance->megaRampSkyBox();
  if (hub) {
    hub->ifAnyLevelStart();  // clears a mega-ramp flag of an earlier level
    hub->megaRamp = true;
  }
  for (const auto& object : manager->disableObjects) {
    if (object) object->SetActive(false);
  }
}

void megaRampDetector::decline() {
  if (megaStuntManager* manager = megaStuntManager::instance.get()) manager->stopRamp();
}

// ---- megaRampENd ----

void megaRampENd::OnTriggerEnter(physics::Collider& other) {
  if (!waterEffect::IsPlayerCar(other.gameObject())) return;
  gameManager* hub = gameManager::instance.get();
  if (!hub) return;
  if (totalPoints) totalPoints->text = std::to_string(points);
  if (totalCoins) totalCoins->text = std::to_string(coins);
  // The level is over: a later level's time-over must not undo it.
  hub->megaRamp = false;
  if (megaStuntManager* manager = megaStuntManager::instance.get()) manager->stopRamp();
  engine::Ref<GameObject> panel = levelComplete;
  // The lambda carries its own Ref instead of reaching through this component, and tests it after
  // the delay, when the panel may be gone.
  Invoke("showLevelComplete", kPanelDelay, [panel] {
    if (panel) panel->SetActive(true);
  });
}
