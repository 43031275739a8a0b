/*
 * Turns sliding into drift points and coins and puts them on the race HUD. Each frame
 * VL_PlayerManager::Update tests a rear wheel and passes the answer to Score, which runs a timer
 * up or down and fills the open drift. When the timer falls below the settings' driftTime, the
 * open drift moves into the totals and OnDriftScoreAchieved fires; a hard side hit wipes the open
 * points before that. VL_UICanvasManager reads running figures from its player every frame, but
 * learns of banked drifts and race changes from events it joins in OnEnable and leaves in
 * OnDisable.
 */
#include "vehicles/DriftScoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Format.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/SettingsAssets.h"
#include "vehicles/RaceManager.h"
#include "widgets/AudioSources.h"

using math::Vector3;

namespace {

void show(engine::GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

void setText(ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}

void setTexts(const std::vector<engine::Ref<ui::Text>>& labels, const std::string& text) {
  for (const auto& label : labels) setText(label.get(), text);
}

}  // namespace

// ---- VL_PlayerManager ----

int VL_PlayerManager::MultiplierStep(float points) {
  // The points are cut to whole thousands, and only the listed ones name a multiplier. 3200 gives
  // 3 and 10400 gives 5, while 2500 gives 0, which tells Score to keep the multiplier it has.
  switch (static_cast<int>(std::floor(points / 1000))) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 3:
      return 3;
    case 5:
      return 4;
    case 10:
      return 5;
    case 20:
      return 10;
    default:
      return 0;
  }
}

void VL_PlayerManager::Awake() {
  _carController = GetComponent<vehicle::CarController>();
  if (_carController) {
    // Tyre forces act a little above the contact, which makes the car roll into its slides.
    for (const auto& wheel : _carController->AllWheelColliders()) {
      if (physics::WheelCollider* w = wheel ? wheel->wheelCollider() : nullptr) {
        w->forceAppPointDistance = 0.1f;
      }
    }
  }
  engine::GameObject* bumper = engine::GameObject::Create("Drift Assister", &gameObject());
  // A negative layer number is raised to 0, so the bumper still gets a valid layer.
  bumper->layer = std::max(engine::LayerMask::NameToLayer("VL_DriftAssister"), 0);
  bumper->transform().setLocalPosition({0, 0.2f, 2.5f});
  // A trigger rather than a solid part of the body, which would drag along the road at this
  // height; its layer decides what it meets.
  auto* box = bumper->AddComponent<physics::BoxCollider>();
  box->setTrigger(true);
  box->setSize({2, 0.5f, 0.5f});
}

void VL_PlayerManager::OnEnable() {
  // Both marks start at the car's present place, or the first frame would count the way from
  // wherever they stood before.
  lastPosition = previousPosition = transform().position();
  settleOnGround();
}

// Puts the car at its resting height over the ground below its first wheel. The wheel's mount
// may sit above the car's origin as well as below it, so the offset keeps its sign: dropping it
// would leave a car whose origin is at its floor a metre up in the air.
void VL_PlayerManager::settleOnGround() {
  auto* wheel = gameObject().GetComponentInChildren<physics::WheelCollider>();
  if (!wheel) return;
  Vector3 from = wheel->transform().position();
  physics::RaycastHit hit;
  // Triggers are ignored so that a zone the car stands in is not taken for ground. If nothing lies
  // within 10 metres below, the car stays where it is.
  if (!physics::Physics::Raycast(from, Vector3{0, -1, 0}, hit, 10, physics::kDefaultRaycastLayers,
                                 physics::QueryTriggerInteraction::Ignore)) {
    return;
  }
  Vector3 at = transform().position();
  // The wheel's mount ends up one radius plus half the suspension travel above the ground. With
  // the ground at 0, the mount at 1.5, the origin at 1.2, a radius of 0.35 and a travel of 0.2,
  // the origin goes to 0 - 0.3 + 0.35 + 0.1 = 0.15.
  at.y = hit.point.y + (at.y - from.y) + wheel->radius + wheel->suspensionDistance / 2;
  transform().setPosition(at);
}

bool VL_PlayerManager::rearSliding() const {
  vehicle::Axle* rear = _carController->RearAxle();
  physics::WheelCollider* wheel =
      rear && rear->leftWheelCollider ? rear->leftWheelCollider->wheelCollider() : nullptr;
  physics::WheelHit hit;
  // The left rear wheel alone decides. A missing wheel or one off the ground counts as not
  // sliding, and dropping the sign makes slides to either side equal.
  return wheel && wheel->GetGroundHit(hit) && std::abs(hit.sidewaysSlip) >= kSlidingSlip;
}

void VL_PlayerManager::Update() {
  // rearSliding uses the controller unchecked, so this guard has to come first. Without a race
  // manager nothing is scored.
  if (!_carController || !_carController->canControl || !VL_GameplayManager::Instance()) return;
  Score(engine::Time::deltaTime(), rearSliding());
}

void VL_PlayerManager::Score(float dt, bool slidingNow) {
  const VL_Settings& settings = *VL_Settings::Instance();
  Vector3 now = transform().position();
  physics::Rigidbody* body = _carController ? _carController->Rigid() : nullptr;
  // Metres per second become km/h, so 20 m/s is 72. Without a body the speed is 0.
  float kmh = body ? body->velocity().magnitude() * 3.6f : 0;
  driftingNow = slidingNow;
  if (canScore && kmh >= settings.driftSpeed && driftingNow) {
    totalDriftTime += dt;
    // The slide must first fill the timer up to driftTime; the seconds before that earn distance
    // but no points or coins.
    if (totalDriftTime >= settings.driftTime) {
      currentDriftPoints += dt * static_cast<float>(settings.driftPointsMP * currentMP);
      // The coin rate falls as the multiplier grows, in whole coins per second.
      currentDriftCoins += dt * static_cast<float>(settings.driftCoinsMP / currentMP);
    }
    totalDriftDistance += Vector3::Distance(lastPosition, now);
  } else {
    totalDriftTime -= dt;
  }
  // This counts all driving, sliding or not, in kilometres, whereas totalDriftDistance is in
  // metres.
  newdistance += Vector3::Distance(previousPosition, now) / 1000;
  previousPosition = now;
  // The upper limit decides how long a drift survives once the slide stops. With a driftTime of 1
  // and a headroom of 0.5, even a ten-second drift leaves 1.5 on the timer and is banked after a
  // little over half a second. The lower limit keeps ordinary driving from building up a debt.
  totalDriftTime = std::clamp(totalDriftTime, 0.0f, settings.driftTime + kTimerHeadroom);
  // Asking for open points keeps the event from firing every frame of ordinary driving. The totals
  // are complete and the open drift is cleared before listeners run.
  if (currentDriftPoints > 0 && totalDriftTime < settings.driftTime) {
    totalDriftPoints += currentDriftPoints;
    totalDriftCoins += currentDriftCoins;
    currentDriftPoints = currentDriftCoins = 0;
    OnDriftScoreAchieved(*this);
  }
  // After banking or a crash the open points are 0, which gives step 1 and so drops the multiplier
  // back to 1.
  if (int step = MultiplierStep(currentDriftPoints)) currentMP = step;
  lastPosition = now;
}

void VL_PlayerManager::FixedUpdate() {
  physics::Rigidbody* body = _carController ? _carController->Rigid() : nullptr;
  if (!body) return;
  // The direction factor makes the turning help follow the way the car is travelling. Applied as
  // an acceleration, it does not depend on the car's mass.
  float torque = _carController->steerInput_P * float(_carController->direction) * kSteeringHelp;
  body->AddRelativeTorque({0, torque, 0}, physics::ForceMode::Acceleration);
}

// Side hits count fully, hits from below or above not at all.
float VL_PlayerManager::impact(const physics::Collision& collision) const {
  if (collision.contacts.empty()) return 0;
  Vector3 n = collision.contacts.front().normal;
  Vector3 rv = collision.relativeVelocity;
  // Only the first contact is weighed. At 10 m/s, a head-on hit on an upright wall gives 10, while
  // driving level into a 45 degree slope gives 0.29 * 7.07, about 2.
  float side = 1 - std::abs(Vector3::Dot(transform().up(), n));
  if ((rv * side).magnitude() <= 1e-5f) return 0;
  return side * std::abs(Vector3::Dot(n, rv));
}

void VL_PlayerManager::OnCollisionEnter(physics::Collision& collision) {
  const VL_Settings& settings = *VL_Settings::Instance();
  if (!settings.resetDriftPointsAfterCollision) return;
  if (impact(collision) < settings.minimumCollision) return;
  // A collision that names no object cannot be matched to an ignored layer, so it counts as a
  // crash.
  if (collision.gameObject &&
      (settings.ignoreLayers & engine::LayerMask::Bit(collision.gameObject->layer)))
    return;
  // The sound depends on the points about to be lost, so it has to come before they are cleared.
  if (currentDriftPoints > kSilentWipe) playCrashSound();
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::VehicleCamera* camera = registry ? registry->activePlayerCamera.get() : nullptr;
  if (auto* shake = camera ? camera->GetComponent<vehicle::CameraShake>() : nullptr) {
    shake->InduceStress(kCrashShake);
  }
  // With no open points, Score has nothing to bank from the lost drift, and the emptied timer
  // makes the next one serve the full driftTime again.
  currentDriftPoints = 0;
  totalDriftTime = 0;
}

void VL_PlayerManager::playCrashSound() {
  const auto& clips = VL_Settings::Instance()->crashedAudioClips;
  if (clips.empty()) return;
  // Both ends of the distribution are included, hence size - 1. On an empty list that would wrap
  // round to a huge index, which the return above prevents.
  std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
  audio::AudioClip* clip = clips[pick(random_)].get();
  if (!clip) return;
  VL_CreateAudioSource::NewAudioSource(gameObject(), "Crashed SFX", 0, 0, kCrashVolume, clip, false,
                                       true, true);
}

// ---- VL_UICanvasManager ----

std::string VL_UICanvasManager::TimerText(float t) {
  // -1 stands for no timer, and LateUpdate passes it when there is no race manager. Otherwise the
  // text is minutes, seconds and hundredths: 75.5 becomes 01:15:50.
  if (t == -1) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(t / 60),
                static_cast<int>(std::fmod(t, 60.0f)),
                static_cast<int>(std::fmod(t * 100, 100.0f)));
  return text;
}

void VL_UICanvasManager::OnEnable() {
  VL_GameplayManager::OnPlayerSpawned.add<&VL_UICanvasManager::playerSpawned>(this);
  VL_PlayerManager::OnDriftScoreAchieved.add<&VL_UICanvasManager::driftBanked>(this);
  VL_GameplayManager::OnRaceFinished.add<&VL_UICanvasManager::raceFinished>(this);
  VL_GameplayManager::OnRacePaused.add<&VL_UICanvasManager::racePaused>(this);
  VL_GameplayManager::OnRaceStarted.add<&VL_UICanvasManager::raceStarted>(this);
}

// This list has to match the one in OnEnable. A handler left behind would still be called on a
// disabled canvas, and enabling it again would add that handler a second time.
void VL_UICanvasManager::OnDisable() {
  VL_GameplayManager::OnPlayerSpawned.remove<&VL_UICanvasManager::playerSpawned>(this);
  VL_PlayerManager::OnDriftScoreAchieved.remove<&VL_UICanvasManager::driftBanked>(this);
  VL_GameplayManager::OnRaceFinished.remove<&VL_UICanvasManager::raceFinished>(this);
  VL_GameplayManager::OnRacePaused.remove<&VL_UICanvasManager::racePaused>(this);
  VL_GameplayManager::OnRaceStarted.remove<&VL_UICanvasManager::raceStarted>(this);
}

// The points panel shows while the car is in the air (the last wheel found decides).
void VL_UICanvasManager::Update() {
  vehicle::CarController* car = player ? player->CarController() : nullptr;
  if (!car) return;
  for (const auto& wheel : car->AllWheelColliders()) {
    if (wheel && wheel->isActiveAndEnabled()) show(_DriftPoints.get(), !wheel->isGrounded());
  }
}

void VL_UICanvasManager::LateUpdate() {
  if (!player) return;
  const float driftTime = VL_Settings::Instance()->driftTime;
  setText(currentPoints.get(), engine::FormatFixed(player->currentDriftPoints, 0));
  setText(currentCoins.get(), engine::FormatFixed(player->totalDriftCoins, 0));
  setText(currentMP.get(), std::to_string(player->currentMP) + " X");
  // The slider is full at driftTime, the moment points begin to count; the headroom above it is
  // cut off.
  if (comboSlider)
    comboSlider->setValue(std::clamp(player->totalDriftTime / driftTime, 0.0f, 1.0f));
  setText(distance.get(), engine::FormatFixed(player->newdistance, 2));
  // The timer can pass driftTime only because Score leaves it headroom, so the panel stays up
  // until a drift is about to be banked.
  show(currentPointsPanel.get(), player->totalDriftTime > driftTime);
  VL_GameplayManager* race = VL_GameplayManager::Instance();
  setText(countDown.get(), TimerText(race ? race->currentTimer : -1));
}

void VL_UICanvasManager::driftBanked(VL_PlayerManager& p) {
  show(totalPointsPanel.get(), true);
  // The panel may already be visible from the previous drift, in which case showing it changes
  // nothing, so the animation is played explicitly for each banked one.
  if (auto* animator =
          totalPointsPanel ? totalPointsPanel->GetComponent<ui::Animator>() : nullptr) {
    animator->Play(0, 0);
  }
  setTexts(totalPointsText, engine::FormatFixed(p.SubTotalPoints(), 0));
}

void VL_UICanvasManager::raceFinished(VL_PlayerManager& p) {
  show(gamePlayPanel.get(), false);
  show(gameOverPanel.get(), true);
  setTexts(totalPointsText, engine::FormatFixed(p.SubTotalPoints(), 0));
  setTexts(totalAwardText, engine::FormatFixed(p.SubTotalCoins(), 0) + " $");
  setTexts(totalDriftDistanceText, engine::FormatFixed(p.totalDriftDistance, 0) + " M");
  if (gameOverPanel) {
    // The messages go out last, when the panel is shown and its texts are final, so a receiver
    // that reads them finds the finished figures.
    engine::BroadcastMessage(*gameOverPanel, "Animate");
    engine::BroadcastMessage(*gameOverPanel, "GetNumber");
  }
}

void VL_UICanvasManager::racePaused(bool paused) { show(optionsPanel.get(), paused); }

void VL_UICanvasManager::raceStarted() {
  if (canvas) canvas->SetActive(true);
  show(gamePlayPanel.get(), true);
  show(gameOverPanel.get(), false);
}

// Without a race manager in the scene, this and Quit do nothing.
void VL_UICanvasManager::Restart() {
  if (VL_GameplayManager* race = VL_GameplayManager::Instance()) race->Restart();
}

void VL_UICanvasManager::Quit() {
  if (VL_GameplayManager* race = VL_GameplayManager::Instance()) race->Quit();
}
