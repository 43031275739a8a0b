#include "gameplay/CarAids.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/traffic/Traffic.h"
#include "shell/Hooks.h"

// ---- NearMissDetector ----

void NearMissDetector::Awake() { controller = GetComponent<vehicle::CarController>(); }

void NearMissDetector::FixedUpdate() {
  const math::Vector3 right = transform().right();
  check(Left, -right, kLeftRay);
  check(Right, right, kRightRay);
}

void NearMissDetector::check(Side side, math::Vector3 direction, float length) {
  auto* body = GetComponent<physics::Rigidbody>();
  const math::Vector3 origin = body ? body->worldCenterOfMass() : transform().position();
  physics::RaycastHit hit;
  if (physics::Physics::Raycast(origin, direction, hit, length, trafficCarsLayer,
                                physics::QueryTriggerInteraction::Ignore)) {
    // Same length names reuse the string's storage: a car staying beside allocates nothing.
    const std::string& name = hit.collider->gameObject().name;
    if (beside[side] != name) beside[side] = name;
    return;
  }
  if (beside[side].empty()) return;
  beside[side].clear();
  if (controller && controller->speed > traffic::Settings::Instance().minimumNearMissSpeed) {
    nearMisses_ += 1;
    score_ += kScorePerMiss;
    OnNearMiss(static_cast<int>(score_), side);
  }
}

// ---- SpringJumper ----

void SpringJumper::Start() {
  jumpCount = maxJumpsBeforeAd;
  refreshCounter();
  if (springJumpButton) springJumpButton->AddListener([this] { jump(); });
  if (rocketButton) {
    rocketButton->AddListener([this] { rocket(); });
    rocketButton->gameObject().SetActive(false);
  }
  audio = gameObject().AddComponent<audio::AudioSource>();
}

void SpringJumper::OnDestroy() {
  for (auto& effect : effects) {
    if (effect) engine::Destroy(effect.get());
  }
}

physics::Rigidbody* SpringJumper::body() const {
  return carController ? carController->Rigid() : nullptr;
}

void SpringJumper::refreshCounter() {
  if (jumpCounterText) jumpCounterText->text = jumpCount <= 0 ? "AD" : std::to_string(jumpCount);
}

void SpringJumper::setJumpInteractable(bool interactable) {
  if (springJumpButton) springJumpButton->interactable = interactable;
}

void SpringJumper::jump() {
  physics::Rigidbody* car = body();
  if (!car) return;
  if (jumpCount <= 0) {
    setJumpInteractable(false);
    DisplayAd();
    return;
  }
  car->AddForce(math::Vector3::up() * jumpForce, physics::ForceMode::Impulse);
  if (jumpEffect) {
    effects.emplace_back(engine::Instantiate(*jumpEffect, carController->transform().position(),
                                             math::Quaternion::identity(), nullptr));
  }
  if (audio && jumpSound) audio->PlayOneShot(jumpSound.get());
  jumpCount -= 1;
  refreshCounter();
  setJumpInteractable(false);
  Invoke("jumpCooldown", cooldownDuration, [this] { setJumpInteractable(true); });
}

void SpringJumper::rocket() {
  physics::Rigidbody* car = body();
  if (!car) return;
  car->AddForce(carController->transform().forward() * rocketAccelerationMultiplier,
                physics::ForceMode::Acceleration);
  if (rocketEffect) rocketEffect->setPressing(true);
  if (rocketEffectparticals) rocketEffectparticals->SetActive(true);
  if (rocketButton) rocketButton->gameObject().SetActive(false);
  Invoke("RocketEffectDeactivate", 2, &SpringJumper::RocketEffectDeactivate);
}

void SpringJumper::RocketEffectDeactivate() {
  if (rocketEffect) rocketEffect->setPressing(false);
  if (rocketEffectparticals) rocketEffectparticals->SetActive(false);
}

void SpringJumper::DisplayAd() {
  if (hooks::WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); })) {
    store::Prefs::SetInt("adShowMore", 5);
    jumpCount = maxJumpsBeforeAd;
    refreshCounter();
  }
  hooks::TimerNudge();
  setJumpInteractable(true);
}
