/*
 * Gives access to a car's parts and brings them to life. References such as the controller and the
 * rigid body are searched for on first request and then kept. The axle lists are compared with the
 * current axles on each request instead, because flags can change while driving. GetAllComponents
 * runs the getters, gathers the components below the object and passes the controller to their
 * Initialize. ResetVehicle works on the controller alone and leaves the parts as they are.
 */
#include "platform/vehicle/MOTX_MainComponent.h"

#include "platform/vehicle/CarController.h"

namespace vehicle {

Settings* MOTX_MainComponent::MOTXSettings() {
  if (!_MOTXSettings) _MOTXSettings = Settings::Instance();
  return _MOTXSettings.get();
}

vehicle::CarController* MOTX_MainComponent::CarController() {
  if (!_carController) _carController = GetComponent<vehicle::CarController>();
  return _carController.get();
}

// Replaces the kept reference. Setting null makes the next CarController() search this object
// again.
void MOTX_MainComponent::setCarController(vehicle::CarController* c) { _carController = c; }

physics::Rigidbody* MOTX_MainComponent::Rigid() {
  if (!_rigid) _rigid = GetComponent<physics::Rigidbody>();
  return _rigid.get();
}

vehicle::Engine* MOTX_MainComponent::Engine() { return child(_engine); }
vehicle::Clutch* MOTX_MainComponent::Clutch() { return child(_clutch); }
vehicle::Gearbox* MOTX_MainComponent::Gearbox() { return child(_gearbox); }
vehicle::Differential* MOTX_MainComponent::Differential() { return child(_differential); }
Axles* MOTX_MainComponent::AxleManager() { return child(_axles); }
vehicle::AeroDynamics* MOTX_MainComponent::AeroDynamics() { return child(_aero); }
InputReceiver* MOTX_MainComponent::Inputs() { return child(_inputs); }
vehicle::Audio* MOTX_MainComponent::Audio() { return child(_audio); }
vehicle::Lights* MOTX_MainComponent::Lights() { return child(_lights); }
vehicle::Stability* MOTX_MainComponent::Stability() { return child(_stability); }
vehicle::Damage* MOTX_MainComponent::Damage() { return child(_damage); }
vehicle::Particles* MOTX_MainComponent::Particles() { return child(_particles); }
vehicle::Customizer* MOTX_MainComponent::Customizer() { return child(_customizer); }
LevelOfDetail* MOTX_MainComponent::LOD() { return child(_LOD); }
vehicle::OtherAddonsManager* MOTX_MainComponent::OtherAddonsManager() {
  return child(_otherAddons);
}

// Shared by the four flag lists; `flag` picks the Axle member to test and `kept` is the caller's
// own cache. The result refers to that cache, so a later call for the same flag can change it
// under a caller still holding it.
const std::vector<engine::Ref<Axle>>& MOTX_MainComponent::axlesWith(
    bool Axle::*flag, std::vector<engine::Ref<Axle>>& kept) {
  Axles* manager = AxleManager();
  // Without a manager or axles the list comes back as it was last kept.
  if (!manager || manager->axles.empty()) return kept;
  // Rebuilt only when an axle or its flag changed: the controller asks every step, and copying
  // a Ref is not free.
  std::size_t same = 0;
  // `same` counts how many flagged axles match the kept list in order. With A and B kept and A and
  // C flagged now, A matches, C differs from B, and `same` becomes 3, which can't equal the kept
  // size of 2, so the list is rebuilt. With only A flagged it ends at 1, which also differs from
  // 2.
  for (const engine::Ref<Axle>& axle : manager->axles) {
    if (!axle || !((*axle).*flag)) continue;
    if (same == kept.size() || kept[same] != axle) {
      same = kept.size() + 1;
      break;
    }
    ++same;
  }
  if (same == kept.size()) return kept;
  kept.clear();
  for (const engine::Ref<Axle>& axle : manager->axles) {
    if (axle && (*axle).*flag) kept.push_back(axle);
  }
  return kept;
}

const std::vector<engine::Ref<Axle>>& MOTX_MainComponent::PoweredAxles() {
  return axlesWith(&Axle::isPower, _poweredAxles);
}
const std::vector<engine::Ref<Axle>>& MOTX_MainComponent::BrakedAxles() {
  return axlesWith(&Axle::isBrake, _brakedAxles);
}
const std::vector<engine::Ref<Axle>>& MOTX_MainComponent::SteeredAxles() {
  return axlesWith(&Axle::isSteer, _steeredAxles);
}
const std::vector<engine::Ref<Axle>>& MOTX_MainComponent::HandbrakedAxles() {
  return axlesWith(&Axle::isHandbrake, _handbrakedAxles);
}

// The axle whose left wheel sits furthest forward (or back); ties go to the later axle. Looked up
// afresh each call, without allocating, since the wheels may be moved.
Axle* MOTX_MainComponent::endAxle(bool front) {
  Axles* manager = AxleManager();
  // One axle can't be both front and rear, so fewer than two give null.
  if (!manager || manager->axles.size() < 2) return nullptr;
  auto zOf = [](const engine::Ref<Axle>& axle) {
    WheelCollider* left = axle ? axle->leftWheelCollider.get() : nullptr;
    // An axle without a left wheel counts as z 0, the middle of the car's own frame.
    return left ? left->transform().localPosition().z : 0.0f;
  };
  std::size_t best = 0;
  float bestZ = zOf(manager->axles[0]);
  for (std::size_t i = 1; i < manager->axles.size(); ++i) {
    float z = zOf(manager->axles[i]);
    // With axles at z 1.4, -1.2 and -1.2 the front is index 0 and the rear index 2, since equality
    // also moves `best` on.
    if (front ? z >= bestZ : z <= bestZ) {
      best = i;
      bestZ = z;
    }
  }
  return manager->axles[best].get();
}

Axle* MOTX_MainComponent::FrontAxle() { return endAxle(true); }
Axle* MOTX_MainComponent::RearAxle() { return endAxle(false); }

const std::vector<engine::Ref<WheelCollider>>& MOTX_MainComponent::AllWheelColliders() {
  // Filled by a single search. A car without wheel colliders leaves the list empty and is searched
  // again on the next call.
  if (_allWheelColliders.empty()) {
    for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true)) {
      _allWheelColliders.emplace_back(w);
    }
  }
  return _allWheelColliders;
}

void MOTX_MainComponent::GetAllComponents() {
  // When this object is itself the controller, the cast settles it without a search; otherwise the
  // cast gives null and CarController() looks on the game object.
  _carController = dynamic_cast<vehicle::CarController*>(this);
  vehicle::CarController* car = CarController();
  // The results are dropped. Calls such as Rigid and AllWheelColliders are made so that their
  // references are already kept when driving starts.
  Rigid();
  Engine();
  Clutch();
  Gearbox();
  Differential();
  AxleManager();
  FrontAxle();
  RearAxle();
  AllWheelColliders();
  AeroDynamics();
  Inputs();
  Audio();
  Lights();
  Stability();
  Damage();
  Particles();
  Customizer();
  LOD();
  OtherAddonsManager();
  PoweredAxles();
  BrakedAxles();
  SteeredAxles();
  HandbrakedAxles();

  // Cleared first so that a second call doesn't list a component twice.
  components.clear();
  for (VehicleComponent* c : gameObject().GetComponentsInChildren<VehicleComponent>(true)) {
    components.emplace_back(c);
  }
  upgradeComponents.clear();
  for (UpgradeComponent* c : gameObject().GetComponentsInChildren<UpgradeComponent>(true)) {
    upgradeComponents.emplace_back(c);
  }
  if (!car) return;
  // The first loop finishes before the second starts, so an upgrade's Initialize can rely on the
  // entries in `components` having had theirs.
  for (auto& c : components) {
    if (c) c->Initialize(*car);
  }
  for (auto& c : upgradeComponents) {
    if (c) c->Initialize(*car);
  }
}

void MOTX_MainComponent::ResetVehicle() {
  vehicle::CarController* car = CarController();
  if (!car) return;
  car->engineRPM = 0;
  car->currentGear = 0;
  // The ratios and `direction` rest at 1; the other values reset here go to 0 or off.
  car->currentGearRatio = car->lastGearRatio = 1;
  car->differentialRatio = 1;
  car->speed = 0;
  car->wheelRPM2Speed = car->tractionRPM2EngineRPM = 0;
  car->targetWheelSpeedForCurrentGear = 0;
  car->maximumSpeed = 0;
  car->producedEngineTorque = car->producedGearboxTorque = car->producedDifferentialTorque = 0;
  car->direction = 1;
  car->engineStarting = car->engineRunning = false;
  car->shiftingNow = car->NGearNow = car->reversingNow = false;
  car->steerAngle = 0;
  car->fuelInput = car->throttleInput = car->brakeInput = car->steerInput = 0;
  car->handbrakeInput = car->clutchInput = car->gearInput = car->boostInput = 0;
  car->throttleInput_P = car->brakeInput_P = car->steerInput_P = 0;
  car->handbrakeInput_P = car->clutchInput_P = car->boostInput_P = 0;
  car->lowBeamHeadlightsOn = car->highBeamHeadlightsOn = false;
  car->indicatorsLeft = car->indicatorsRight = car->indicatorsAll = false;
}

}  // namespace vehicle
