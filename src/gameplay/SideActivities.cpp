/*
 * Runs a street race and a ball-fetching dog, which share no state. Accepting a race puts both
 * cars at their start poses and freezes them until a delayed call lets them go; the finish trigger
 * then picks the result panel, and ending the race brings back the traffic and the car's drag. The
 * manager reaches the finish through the race entry copied at the start, and the finish reaches
 * the manager through its registered instance. For the dog, two flags choose one of three
 * movements per physics step, and the throwing coroutine switches it from following to fetching.
 */
#include "gameplay/SideActivities.h"

#include <algorithm>
#include <utility>

#include "gameplay/GameControllers.h"
#include "platform/character/Character.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/AIDriver.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using physics::Rigidbody;

namespace {

Rigidbody* bodyOf(const Ref<GameObject>& car) {
  return car ? car->GetComponent<Rigidbody>() : nullptr;
}

void setKinematic(const Ref<GameObject>& car, bool kinematic) {
  if (Rigidbody* body = bodyOf(car)) body->isKinematic = kinematic;
}

void setDrag(const Ref<GameObject>& car, float drag) {
  if (Rigidbody* body = bodyOf(car)) body->drag = drag;
}

void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void placeAt(GameObject& object, const GameObject& pose) {
  object.transform().setPosition(pose.transform().position());
  object.transform().setRotation(pose.transform().rotation());
}

// Whether the collider belongs to `car` (a car's colliders may sit on its children).
bool isPartOf(const physics::Collider& other, const Ref<GameObject>& car) {
  if (!car) return false;
  // Climbs from the collider's own object to the root and compares object identity, so another car
  // of the same kind does not match.
  for (const engine::Transform* t = &other.transform(); t; t = t->parent()) {
    if (&t->gameObject() == car.get()) return true;
  }
  return false;
}

}  // namespace

// ---- OnlineMode ----

void OnlineMode::Start() {
  show(racePanel, false);
  if (yesButton)
    yesButton->AddListener([this] {
      show(racePanel, false);
      startRace();
    });
  if (noButton) noButton->AddListener([this] { declineRace(); });
}

// A race whose player car is gone (got out of, exchanged, sunk) can never be finished: it ends,
// so the traffic car can challenge again.
void OnlineMode::Update() {
  // While letsStart is still pending a missing car does not end the race; the check takes effect
  // once the countdown is over.
  if (running_ && !myCar && !IsInvoking("letsStart")) levelend();
}

void OnlineMode::declineRace() {
  show(racePanel, false);
  // Released before the reference is dropped below, because afterwards this class can no longer
  // reach the car.
  setKinematic(myCar, false);
  engine::Time::setTimeScale(1);
  myCar = nullptr;
  trafficCar = nullptr;
}

void OnlineMode::startRace() {
  // The countdown runs in scaled seconds, so at a scale of 0 the delayed letsStart would never
  // come.
  engine::Time::setTimeScale(1);
  show(trafficContainer, false);
  if (callMyNumber) callMyNumber->call();
  if (!cars.empty()) {
    // A copy of the entry: levelend still finds this race's arrows and finish after the index has
    // moved on.
    currentRaceCar = cars[currentRaceIndex];
    // A finish comes round again with the races: a new race starts it afresh.
    if (currentRaceCar.levelCom) currentRaceCar.levelCom->resetArrival();
  }
  placeMyCar(currentRaceCar);
  spawnOpponent(currentRaceCar);
  if (gameManager* hub = gameManager::instance.get()) hub->ifAnyLevelStart();
  hooks::TimerNudge();
  // Wraps round after the last race: with 3 races, index 2 gives (2 + 1) % 3 = 0. The check for an
  // empty list also prevents a modulo by zero.
  if (!cars.empty()) currentRaceIndex = (currentRaceIndex + 1) % static_cast<int>(cars.size());
  running_ = true;
  Invoke("letsStart", kCountdown, &OnlineMode::letsStart);
}

void OnlineMode::placeMyCar(const raceCar& race) {
  if (!myCar || !race.myCarSpawnPoint) return;
  placeAt(*myCar, *race.myCarSpawnPoint);
  show(race.directionalArrows, true);
  Rigidbody* body = bodyOf(myCar);
  if (!body) return;
  body->isKinematic = true;
  // Clears the speed the car arrived with, so that it does not carry over into the start of the
  // race.
  body->setVelocity(Vector3::zero());
  body->setAngularVelocity(Vector3::zero());
  // Crossing the line raises the drag to kBrakingDrag, so the value from before the race is kept
  // at the finish for levelend to put back.
  if (race.levelCom) race.levelCom->initialDrag = body->drag;
}

void OnlineMode::spawnOpponent(const raceCar& race) {
  if (!trafficCar || !race.trigerCarSpawnpoint) return;
  auto* holder = trafficCar->GetComponent<SpawnAiCar>();
  // Without a template no opponent is made and the race runs with the player's car alone.
  if (!holder || !holder->aiCar) return;
  const engine::Transform& start = race.trigerCarSpawnpoint->transform();
  instantiatedAiCar = engine::Instantiate(*holder->aiCar, start.position(), start.rotation());
  setKinematic(instantiatedAiCar, true);
  if (auto* driver = instantiatedAiCar->GetComponentInChildren<vehicle::AIDriver>()) {
    driver->waypointsContainer = race.wayPoints;
    // Starts the route at its first waypoint, whatever index the template holds.
    driver->currentWaypointIndex = 0;
  }
  trafficCar->SetActive(false);
}

void OnlineMode::letsStart() {
  setKinematic(myCar, false);
  setKinematic(instantiatedAiCar, false);
}

// The traffic car that raced comes back with the traffic, so it can challenge the player again.
void OnlineMode::levelend() {
  // The finish, its panel and Update can all end a race; the flag lets only the first call
  // through, so the hub is told once.
  if (!running_) return;
  running_ = false;
  raceRequested = false;
  // If the race ends during the countdown, a pending letsStart must not fire later and release the
  // cars of the next race too early.
  CancelInvoke("letsStart");
  setKinematic(myCar, false);
  engine::Destroy(instantiatedAiCar.get());
  show(trafficContainer, true);
  show(trafficCar, true);
  show(currentRaceCar.directionalArrows, false);
  if (currentRaceCar.levelCom) setDrag(myCar, currentRaceCar.levelCom->initialDrag);
  if (gameManager* hub = gameManager::instance.get()) hub->ifAnyLevelEnd();
}

// ---- OnlineModeLevelComplete ----

void OnlineModeLevelComplete::OnTriggerEnter(physics::Collider& other) {
  OnlineMode* race = OnlineMode::InstanceManager.get();
  if (!race) return;
  if (isPartOf(other, race->myCar)) {
    // A lost race ends at once. After a win the race stays open while the car brakes, until
    // HandleMissionEnd closes the panel.
    if (aiCarTriggered) {
      show(missionFail, true);
      show(missionComplete, false);
      race->levelend();
    } else {
      show(missionComplete, true);
      show(missionFail, false);
      setDrag(race->myCar, kBrakingDrag);
    }
  } else if (isPartOf(other, race->instantiatedAiCar)) {
    // Only noted here; the verdict falls when the player's car arrives. Several colliders of one
    // car may enter, and repeats set the same values.
    aiCarTriggered = true;
    setDrag(race->instantiatedAiCar, kBrakingDrag);
  }
}

void OnlineModeLevelComplete::HandleMissionEnd() {
  show(missionComplete, false);
  if (OnlineMode* race = OnlineMode::InstanceManager.get()) race->levelend();
}

// ---- dogController ----

dogController::Mode dogController::mode() const {
  // Tested in the same order as in FixedUpdate, so the reported mode is the movement that runs.
  // Return is simply both flags off.
  if (isFollowingPlayer) return Mode::Follow;
  return isFetchingBall ? Mode::Fetch : Mode::Return;
}

// Enabling puts the dog back to following: a ball left from an interrupted fetch is destroyed and
// a catch not yet brought home is not logged.
void dogController::OnEnable() {
  nextBall = false;
  isFollowingPlayer = true;
  isFetchingBall = false;
  collected_ = false;
  engine::Destroy(ball.get());
  ball = nullptr;
}

void dogController::FixedUpdate() {
  if (!player) return;
  const float dt = engine::Time::deltaTime();
  if (isFollowingPlayer) {
    follow(dt);
  } else if (isFetchingBall) {
    fetch(dt);
  } else {
    comeBack(dt);
  }
}

void dogController::animate(bool running, bool walking) {
  if (!dogAnimator) return;
  dogAnimator->SetBool("IsRunning", running);
  dogAnimator->SetBool("IsWalking", walking);
}

void dogController::follow(float dt) {
  const engine::Transform& p = player->transform();
  // The offsets follow the player's own axes: with the defaults the dog aims 2 ahead, 2 to the
  // right and 1 up.
  const Vector3 target = p.position() + p.forward() * forwardDistance +
                         p.right() * distanceFromPlayer + p.up() * upwardDistance;
  // Covers a share of the remaining way, so the dog eases in: at followSpeed 5 and a step of 0.02
  // s the share is 0.1. The cap at 1 keeps a long step from overshooting.
  transform().setPosition(
      Vector3::Lerp(transform().position(), target, std::min(followSpeed * dt, 1.0f)));
  transform().setRotation(p.rotation());
  float speed = 0;
  // The walking character's own velocity takes precedence over a rigidbody's; with neither the
  // speed stays 0 and the dog stands.
  if (auto* walker = player->GetComponent<character::WalkingCharacter>()) {
    speed = walker->velocity().magnitude();
  } else if (auto* body = player->GetComponent<Rigidbody>()) {
    speed = body->velocity().magnitude();
  }
  // Exactly at the threshold the dog neither walks nor runs.
  animate(speed > walkSpeedThreshold, speed >= 0.1f && speed < walkSpeedThreshold);
}

namespace {

// Goes at most maxStep and ends exactly on the target once it is within reach: from 0 to 10 with a
// step of 3 it gives 3, and with 2 left it gives 10. The early case also avoids dividing by a
// distance of 0.
Vector3 moveTowards(Vector3 from, Vector3 to, float maxStep) {
  const Vector3 delta = to - from;
  const float distance = delta.magnitude();
  return distance <= maxStep ? to : from + delta * (maxStep / distance);
}

}  // namespace

// A ball taken away by something else sends the dog back empty-mouthed, so a next throw is
// possible once it is home.
void dogController::fetch(float dt) {
  if (!ball) {
    isFetchingBall = false;
    return;
  }
  const Vector3 target = ball->transform().position() + Vector3::up() * upwardDistance;
  transform().setPosition(moveTowards(transform().position(), target, fetchSpeed * dt));
  animate(true, false);
  if (Vector3::Distance(transform().position(), target) < 0.5f) {
    engine::Destroy(ball.get());
    ball = nullptr;
    collected_ = true;
    // With both flags off, the next physics step runs comeBack.
    isFetchingBall = false;
  }
}

void dogController::comeBack(float dt) {
  const engine::Transform& p = player->transform();
  const Vector3 target =
      p.position() + p.forward() * forwardDistance + Vector3::up() * upwardDistance;
  transform().setPosition(moveTowards(transform().position(), target, returnSpeed * dt));
  transform().LookAt(p.position());
  animate(true, false);
  if (Vector3::Distance(transform().position(), target) >= 0.1f) return;
  // The round trip is over: clearing these two allows the next ad request and the next throw.
  adShow = false;
  nextBall = false;
  isFollowingPlayer = true;
  // Reads and clears the catch in one go, so it is logged once, and not at all when the ball
  // vanished before the dog reached it.
  if (std::exchange(collected_, false)) hooks::LogEvent("Dog_Collect_Ball");
}

void dogController::ballThrowing() {
  // nextBall blocks from the throw until the dog is home, and ball while one is out, so repeated
  // presses do not start a second throw.
  if (!nextBall && !ball) StartCoroutine(Throw());
  // One ad request per round trip; comeBack clears the flag.
  if (adShow) return;
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); });
  store::Prefs::SetInt("loadInterstitialAD", 5);
  hooks::TimerNudge();
  adShow = true;
}

engine::Sequence dogController::Throw() {
  if (playerAnim) playerAnim->SetTrigger("BallThrow");
  // Set before the first wait, so a press in the 0.65 s before the ball exists is refused.
  nextBall = true;
  co_await engine::WaitForSeconds{0.5f};
  if (dogSound) dogSound->Play();
  co_await engine::WaitForSeconds{0.15f};
  if (!player || !ballPrefab) co_return;
  const engine::Transform& p = player->transform();
  ball = engine::Instantiate(*ballPrefab, p.position() + p.forward() * 2 + Vector3{0, 1, 0},
                             math::Quaternion::identity());
  if (auto* body = ball->GetComponent<Rigidbody>()) {
    body->AddForce(p.forward() * 10, physics::ForceMode::Impulse);
  }
  // Switched only now that the ball exists: fetch without a ball would turn straight to the way
  // back.
  isFollowingPlayer = false;
  isFetchingBall = true;
}
