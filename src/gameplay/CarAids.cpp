/*
 * Gives the player's car near-miss scoring, a spring jump with a rocket push, and a drift tuning.
 * The three parts don't call each other: the detector runs on physics steps, the jumper on its
 * buttons and timers, and the tuning on the behaviour event of the car controller. References are
 * tested before use, so a car or screen that lacks a part loses only the effect of that part.
 */
#include "gameplay/CarAids.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/traffic/Traffic.h"
#include "shell/Hooks.h"

// ---- NearMissDetector ----

void NearMissDetector::Awake() {
  controller = GetComponent<vehicle::CarController>();
  body = GetComponent<physics::Rigidbody>();
}

// The left ray reaches 8 and the right one 2, so cars are noticed much farther out on the left.
void NearMissDetector::FixedUpdate() {
  const math::Vector3 right = transform().right();
  check(Left, -right, kLeftRay);
  check(Right, right, kRightRay);
}

// A miss is scored on the first step without a hit after steps with one. A car hit in steps 1 to 3
// and gone in step 4 gives one miss of 100 points; in step 5 the name is empty and nothing
// happens. The event carries the running total, so a second miss sends 200.
void NearMissDetector::check(Side side, math::Vector3 direction, float length) {
  const math::Vector3 origin = body ? body->worldCenterOfMass() : transform().position();
  physics::RaycastHit hit;
  if (physics::Physics::Raycast(origin, direction, hit, length, trafficCarsLayer,
                                physics::QueryTriggerInteraction::Ignore)) {
    // Same length names reuse the string's storage: a car staying beside allocates nothing.
    const std::string& name = hit.collider->gameObject().name;
    // If another car takes the place with no empty step between them, only the name changes and
    // the first car scores nothing.
    if (beside[side] != name) beside[side] = name;
    return;
  }
  if (beside[side].empty()) return;
  // Cleared before the speed test, so a car lost while driving slowly is forgotten and can't score
  // later.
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

// The bursts were created without a parent, so they would outlive the jumper if not destroyed
// here.
void SpringJumper::OnDestroy() {
  for (auto& effect : effects) {
    if (effect) engine::Destroy(effect.get());
  }
}

physics::Rigidbody* SpringJumper::body() const {
  return carController ? carController->Rigid() : nullptr;
}

// At zero the label changes from a number to "AD", telling the player what the next press does.
void SpringJumper::refreshCounter() {
  if (jumpCounterText) jumpCounterText->text = jumpCount <= 0 ? "AD" : std::to_string(jumpCount);
}

void SpringJumper::setJumpInteractable(bool interactable) {
  if (springJumpButton) springJumpButton->interactable = interactable;
}

// With the default of 5, five presses jump and take the counter from 5 to 0. The sixth shows the
// advert and refills the counter without jumping, and the seventh jumps again.
void SpringJumper::jump() {
  physics::Rigidbody* car = body();
  if (!car) return;
  if (jumpCount <= 0) {
    // DisplayAd() switches the button on again, whether or not the advert could be asked for.
    setJumpInteractable(false);
    DisplayAd();
    return;
  }
  // An impulse is divided by the car's mass: 500 on a 1000 kg car adds 0.5 m/s upwards.
  car->AddForce(math::Vector3::up() * jumpForce, physics::ForceMode::Impulse);
  if (jumpEffect) {
    effects.emplace_back(engine::Instantiate(*jumpEffect, carController->transform().position(),
                                             math::Quaternion::identity(), nullptr));
  }
  if (audio && jumpSound) audio->PlayOneShot(jumpSound.get());
  jumpCount -= 1;
  refreshCounter();
  setJumpInteractable(false);
  // The button stays off until this timer fires, so presses can't stack jumps in the air during
  // the cooldown.
  Invoke("jumpCooldown", cooldownDuration, [this] { setJumpInteractable(true); });
}

void SpringJumper::rocket() {
  physics::Rigidbody* car = body();
  if (!car) return;
  // Acceleration mode ignores the mass, so light and heavy cars get the same push.
  car->AddForce(carController->transform().forward() * rocketAccelerationMultiplier,
                physics::ForceMode::Acceleration);
  if (rocketEffect) rocketEffect->setPressing(true);
  if (rocketEffectparticals) rocketEffectparticals->SetActive(true);
  if (rocketButton) rocketButton->gameObject().SetActive(false);
  // Ends the pressed state and the particles after 2 seconds; the push itself was a single call.
  Invoke("RocketEffectDeactivate", 2, &SpringJumper::RocketEffectDeactivate);
}

void SpringJumper::RocketEffectDeactivate() {
  if (rocketEffect) rocketEffect->setPressing(false);
  if (rocketEffectparticals) rocketEffectparticals->SetActive(false);
}

void SpringJumper::DisplayAd() {
  // The refill depends on the handler having been reached. Otherwise the counter stays at 0 and
  // the next press tries again.
  if (hooks::WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); })) {
    store::Prefs::SetInt("adShowMore", 5);
    jumpCount = maxJumpsBeforeAd;
    refreshCounter();
  }
  hooks::TimerNudge();
  setJumpInteractable(true);
}

// ---- DriftModeValues ----

void DriftModeValues::Awake() {
  car = GetComponent<vehicle::CarController>();
  if (!car) return;
  // A component assigned beforehand is kept; only empty records are filled from the car.
  if (!engineValues.component) engineValues.component = car->Engine();
  if (!clutchValues.component) clutchValues.component = car->Clutch();
  if (!gearBoxValues.component) gearBoxValues.component = car->Gearbox();
  if (!differentialValues.component) differentialValues.component = car->Differential();
  vehicle::Axles* axles = car->AxleManager();
  if (!axles) return;
  if (!frontAxle.component && !axles->axles.empty()) frontAxle.component = axles->axles[0];
  // A car with a single axle leaves this record empty, and eachSetting() then skips it.
  if (!rearAxle.component && axles->axles.size() > 1) rearAxle.component = axles->axles[1];
}

// Hands out references to the live setting and its record together, so one walk serves saving,
// applying and restoring. A setting added here is covered by all three; one added elsewhere would
// not be restored.
template <class F>
void DriftModeValues::eachSetting(F f) {
  if (vehicle::Engine* e = engineValues.component.get()) {
    f(e->minEngineRPM, engineValues.MinimumRPM);
    f(e->maxEngineRPM, engineValues.MaximumRPM);
    f(e->maxTorqueAtRPM, engineValues.MaximumTorqueAtRPM);
    f(e->engineInertia, engineValues.Inertia);
    f(e->engineFriction, engineValues.Friction);
    f(e->maximumTorqueAsNM, engineValues.MaximumTorqueAsNM);
  }
  if (vehicle::Clutch* c = clutchValues.component.get()) f(c->clutchInertia, clutchValues.Inertia);
  if (vehicle::Gearbox* g = gearBoxValues.component.get()) {
    f(g->shiftUpRPM, gearBoxValues.ShiftUpRPM);
    f(g->shiftDownRPM, gearBoxValues.ShiftDownRPM);
  }
  if (vehicle::Differential* d = differentialValues.component.get()) {
    f(d->finalDriveRatio, differentialValues.FinalDriveRatio);
  }
  if (vehicle::Axle* a = frontAxle.component.get())
    f(a->maxSteerAngle, frontAxle.MaximumSteerAngle);
  if (vehicle::Axle* a = rearAxle.component.get()) f(a->antirollForce, rearAxle.AntiRollForce);
}

void DriftModeValues::OnEnable() {
  vehicle::CarController::OnBehaviorChanged.add<&DriftModeValues::behaviorChanged>(this);
  if (!inDrift) saveNormal();  // in drift the car holds drift values: keep the ones read before
}

void DriftModeValues::saveNormal() {
  eachSetting([](float& setting, Tuned& tuned) { tuned.saved = setting; });
}

void DriftModeValues::OnDisable() {
  // Must match the add in OnEnable(): the event is static and outlives this component.
  vehicle::CarController::OnBehaviorChanged.remove<&DriftModeValues::behaviorChanged>(this);
}

// A car takes its garage upgrades after it is enabled, so the switch into drift handling reads
// the normal values again first; normal handling restores only what drift handling replaced.
void DriftModeValues::behaviorChanged(vehicle::CarController& changed) {
  // The event is raised for whichever car changed, so other cars' switches are ignored.
  if (&changed != car.get()) return;
  if (changed.behavior() == 1) {
    // If the shift-up setting was 6000 at enable and an upgrade made it 6500, this reads 6500, and
    // that is what normalMode() gives back. A repeated switch to drift skips the read, since the
    // car then holds drift values.
    if (!inDrift) saveNormal();
    driftMode();
  } else if (inDrift) {
    normalMode();
  }
}

void DriftModeValues::driftMode() {
  eachSetting([](float& setting, Tuned& tuned) { setting = tuned.drift; });
  inDrift = true;
}

void DriftModeValues::normalMode() {
  eachSetting([](float& setting, Tuned& tuned) { setting = tuned.saved; });
  inDrift = false;
}
