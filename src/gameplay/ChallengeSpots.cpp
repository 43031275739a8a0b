#include "gameplay/ChallengeSpots.h"

#include "gameplay/GameControllers.h"
#include "gameplay/MissionPanels.h"
#include "gameplay/WaterFailure.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Currency.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"

using engine::GameObject;

namespace {

// The car a player-car collider belongs to: the object with its rigid body.
GameObject& carOf(GameObject& collider) {
  auto* body = collider.GetComponentInParent<physics::Rigidbody>();
  return body ? body->gameObject() : collider;
}

}  // namespace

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
  if (coinGet) {
    payCoin();
  } else if (starting) {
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
    bursts.emplace_back(engine::Instantiate(*particle, &parentObject->transform()));
  }
  VL_API::AddCurrency(kCoinBarPay);
  if (gameManager* hub = gameManager::instance.get()) {
    hub->stuntLevelsCoins += kTallyCoins;
    hub->stuntLevelsPoints += kTallyPoints;
  }
}

void triggerBar::readyToGo() {
  gameManager* hub = gameManager::instance.get();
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
  gameObject().SetActive(false);
}
