#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"

namespace vehicle {
namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kReverseSwitchKmh = 3;     // below this a held pedal can change direction
constexpr float kHandbrakeMultiplier = 2;  // handbrake torque per unit of axle brake torque
constexpr float kDriftRearGrip = 0.6f;
constexpr float kDriftSteer = 1.25f;
constexpr float kHighSpeedSteer = 0.45f;  // share of the steering lock left at 200 km/h
// Engine, flywheel and gearbox input shaft, kg·m²: the wheels feel it times the ratio squared.
constexpr float kFlywheelInertia = 0.12f;
// Light throttle shifts up at this multiple of the shift-down speed, full throttle at the top.
constexpr float kEarlyShift = 1.5f;
// Seconds the brake lines take from no pressure to full: a car with more brake torque reaches
// the tyre's limit sooner after the pedal goes down.
constexpr float kBrakeRise = 0.2f;
// Past the tyre's peak slip the aids cut torque by this share per peak slip beyond it.
constexpr float kAidCut = 0.5f;

physics::WheelCollider* physicsWheel(const engine::Ref<WheelCollider>& w) {
  return w ? w->wheelCollider() : nullptr;
}

template <class Visit>
void forWheels(const Axle& axle, Visit visit) {
  if (auto* w = physicsWheel(axle.leftWheelCollider)) visit(*w);
  if (auto* w = physicsWheel(axle.rightWheelCollider)) visit(*w);
}

// The torque at which a wheel's tyre is at its peak: ABS and traction control stay near it.
// Past the peak slip they take away more, so the wheel comes back to the peak instead of locking
// or spinning; below it they leave the torque alone.
float gripTorque(const physics::WheelCollider& w, const physics::WheelHit& hit) {
  const physics::WheelFrictionCurve& curve = w.forwardFriction;
  float past = std::fabs(hit.forwardSlip) / std::max(curve.extremumSlip, 1e-3f) - 1;
  float share = std::clamp(1 - kAidCut * past, 0.3f, 1.0f);
  return hit.force * curve.extremumValue * curve.stiffness * w.radius * share;
}

}  // namespace

void CarController::Awake() {
  MOTX_MainComponent::Awake();
  applyBehavior();
}

void CarController::SetBehavior(int behavior) {
  if (behavior != 0 && behavior != 1) {
    engine::Debug::LogError("CarController.SetBehavior: unknown behaviour " +
                            std::to_string(behavior));
    return;
  }
  behavior_ = behavior;
  applyBehavior();
  OnBehaviorChanged(*this);
}

void CarController::applyBehavior() {
  Axle* rear = RearAxle();
  if (!rear) return;
  float grip = behavior_ == 1 ? kDriftRearGrip : 1.0f;
  forWheels(*rear, [grip](physics::WheelCollider& w) { w.sidewaysFriction.stiffness = grip; });
}

void CarController::StartEngine() {
  engineRunning = true;
  engineStarting = false;
}

void CarController::KillEngine() {
  engineRunning = false;
  engineStarting = false;
}

void CarController::ShiftUp() {
  vehicle::Gearbox* box = Gearbox();
  if (!box || shiftingNow || direction != 1) return;
  if (currentGear + 1 >= int(box->gearRatios.size())) return;
  pendingGear_ = currentGear + 1;
  shiftingNow = true;
  shiftTimer_ = box->shiftingTime;
}

void CarController::ShiftDown() {
  vehicle::Gearbox* box = Gearbox();
  if (!box || shiftingNow || direction != 1 || currentGear == 0) return;
  pendingGear_ = currentGear - 1;
  shiftingNow = true;
  shiftTimer_ = box->shiftingTime;
}

void CarController::FixedUpdate() {
  float dt = engine::Time::fixedDeltaTime();
  readInputs();
  updateSpeed();
  readPoweredWheels();
  updateGearbox(dt);
  updateEngine(dt);
  applyTorques();
  applySteering();
  if (Axles* manager = AxleManager()) {
    for (auto& axle : manager->axles) {
      if (axle) axle->ApplyAntiRoll();
    }
  }
}

void CarController::readInputs() {
  if (InputReceiver* receiver = Inputs(); receiver && receiver->overridePlayerInputs) {
    holdPlayerInputs(receiver->overriddenInputs);
  }
  float throttle = canControl ? math::Clamp01(throttleInput_P) : 0;
  float brake = canControl ? math::Clamp01(brakeInput_P) : 0;
  physics::Rigidbody* body = Rigid();
  float forwardKmh =
      body ? math::Vector3::Dot(body->velocity(), transform().forward()) * kMsToKmh : 0;
  vehicle::Gearbox* box = Gearbox();
  bool automatic = box && box->transmissionType != Gearbox::TransmissionType::Manual;
  // Automatic boxes reverse on a held brake at a standstill, and go forward on a held throttle.
  if (automatic && direction == 1 && forwardKmh < kReverseSwitchKmh && brake > 0.1f &&
      throttle < 0.1f) {
    direction = -1;
  } else if (direction == -1 && forwardKmh > -kReverseSwitchKmh && throttle > 0.1f) {
    direction = 1;
  }
  reversingNow = direction == -1;
  if (reversingNow && automatic) std::swap(throttle, brake);
  throttleInput = throttle;
  // The pressure follows a pressed pedal at the lines' pace and a released one at once.
  brakeInput = std::min(brake, brakeInput + engine::Time::fixedDeltaTime() / kBrakeRise);
  steerInput = canControl ? std::clamp(steerInput_P, -1.0f, 1.0f) : 0;
  handbrakeInput = canControl ? math::Clamp01(handbrakeInput_P) : 0;
  clutchInput = canControl ? math::Clamp01(clutchInput_P) : 0;
  boostInput = canControl ? math::Clamp01(boostInput_P) : 0;
  fuelInput = engineRunning ? throttleInput : 0;
}

void CarController::updateSpeed() {
  physics::Rigidbody* body = Rigid();
  float before = speed;
  speed = body ? body->velocity().magnitude() * kMsToKmh : 0;
  acceleration_ = (speed - before) / kMsToKmh / engine::Time::fixedDeltaTime();
}

void CarController::readPoweredWheels() {
  float rpm = 0, radius = 0;
  int count = 0;
  for (auto& axle : PoweredAxles()) {
    if (!axle) continue;
    forWheels(*axle, [&](physics::WheelCollider& w) {
      rpm += w.rpm();
      radius += w.radius;
      ++count;
    });
  }
  poweredRPM_ = count ? rpm / count : 0;
  poweredRadius_ = count ? radius / count : 0.35f;
}

void CarController::updateGearbox(float dt) {
  vehicle::Gearbox* box = Gearbox();
  vehicle::Differential* diff = Differential();
  if (!box || box->gearRatios.empty()) return;
  bool overridden = applyGearOverride(*box);
  if (shiftingNow && !overridden) {
    shiftTimer_ -= dt;
    if (shiftTimer_ <= 0) {
      currentGear = pendingGear_;
      shiftingNow = false;
    }
  }
  currentGear = std::clamp(currentGear, 0, int(box->gearRatios.size()) - 1);
  float finalDrive = diff ? diff->finalDriveRatio : 1;
  float ratio = direction == 1 ? box->gearRatios[currentGear] : box->reverseGearRatio;
  if (ratio != currentGearRatio) lastGearRatio = currentGearRatio;
  currentGearRatio = ratio;
  differentialRatio = finalDrive;
  tractionRPM2EngineRPM = currentGearRatio * finalDrive;

  wheelRPM2Speed = 2 * 3.14159265f * poweredRadius_ * 60 / 1000;
  vehicle::Engine* eng = Engine();
  float limiter = eng ? eng->maxEngineRPM : 7000;
  targetWheelSpeedForCurrentGear = box->shiftUpRPM / tractionRPM2EngineRPM * wheelRPM2Speed;
  maximumSpeed = limiter / (box->gearRatios.back() * finalDrive) * wheelRPM2Speed;

  bool automatic = box->transmissionType != Gearbox::TransmissionType::Manual;
  if (overridden || !automatic || shiftingNow || direction != 1) return;
  // Shift on road speed, so a spinning wheel does not change gear.
  float roadRPM = std::fabs(speed) / wheelRPM2Speed * tractionRPM2EngineRPM;
  float upRPM = shiftUpRPMAt(*box, throttleInput);
  int last = int(box->gearRatios.size()) - 1;
  if (roadRPM > upRPM && currentGear < last) {
    ShiftUp();
  } else if (roadRPM < box->shiftDownRPM && currentGear > 0) {
    // Only when the lower gear would not shift straight back up: no hunting.
    float lowerRPM = roadRPM * box->gearRatios[currentGear - 1] / currentGearRatio;
    if (lowerRPM < upRPM * 0.9f) ShiftDown();
  }
}

float CarController::shiftUpRPMAt(const vehicle::Gearbox& box, float throttle) {
  float early = std::min(box.shiftDownRPM * kEarlyShift, box.shiftUpRPM);
  return early + (box.shiftUpRPM - early) * throttle * throttle;
}

void CarController::updateEngine(float dt) {
  vehicle::Engine* eng = Engine();
  if (!eng) return;
  vehicle::Clutch* clutch = Clutch();
  NGearNow = shiftingNow;
  float wheelDriven = std::fabs(poweredRPM_) * tractionRPM2EngineRPM;
  float target = 0;
  if (engineRunning) {
    float engage = clutch ? clutch->engageRPM : eng->minEngineRPM;
    float slipping = eng->minEngineRPM + fuelInput * (engage - eng->minEngineRPM);
    float freeRev = eng->minEngineRPM + fuelInput * (eng->maxEngineRPM - eng->minEngineRPM);
    target = NGearNow || clutchInput > 0.5f ? freeRev : std::max(wheelDriven, slipping);
    // A running engine turns at least at idle, so a car made with its engine on does not crank
    // up from rest.
    engineRPM = std::max(engineRPM, eng->minEngineRPM);
  }
  float lag = eng->engineInertia + (clutch && !NGearNow ? clutch->clutchInertia : 0);
  engineRPM += (target - engineRPM) * math::Clamp01(dt / std::max(lag, dt));
  engineRPM = std::clamp(engineRPM, 0.0f, eng->maxEngineRPM * 1.05f);

  producedEngineTorque = engineRunning ? eng->TorqueAt(engineRPM) * fuelInput : 0;
  // A closed throttle brakes with the revs the wheels turn the engine at, so a car at rest feels
  // none and does not creep.
  engineBrakeTorque_ = engineRunning
                           ? (1 - fuelInput) * eng->engineFriction * eng->maximumTorqueAsNM *
                                 std::min(wheelDriven / eng->maxEngineRPM, 1.0f)
                           : 0;
}

void CarController::applyTorques() {
  bool connected = !NGearNow && clutchInput <= 0.5f;
  producedGearboxTorque = connected ? producedEngineTorque * currentGearRatio : 0;
  producedDifferentialTorque = producedGearboxTorque * differentialRatio;

  vehicle::Stability* aids = Stability();
  if (aids && !aids->enabled()) aids = nullptr;  // switched off, as by a far car's detail level
  if (aids) aids->ABSEngaged = aids->TCSEngaged = aids->ESPEngaged = false;
  const auto& powered = PoweredAxles();
  int wheels = 0;
  for (auto& axle : powered) {
    if (axle) forWheels(*axle, [&](physics::WheelCollider&) { ++wheels; });
  }
  float share = wheels ? 1.0f / wheels : 0;
  float perWheel = producedDifferentialTorque * share * direction;
  float ratio = connected ? tractionRPM2EngineRPM : 0;
  float engineBrake = connected ? engineBrakeTorque_ * ratio * share : 0;
  float driveInertia = kFlywheelInertia * ratio * ratio * share;
  for (auto& axle : powered) {
    if (!axle) continue;
    forWheels(*axle, [&](physics::WheelCollider& w) {
      w.motorTorque = perWheel;
      w.driveInertia = driveInertia;
      physics::WheelHit hit;
      if (!aids || !aids->TCS || perWheel == 0 || !w.GetGroundHit(hit)) return;
      if (hit.forwardSlip * perWheel <= 0) return;
      // What the tyre can take plus what spins the drivetrain up with the car.
      float inertia = 0.5f * w.mass * w.radius * w.radius + driveInertia;
      float limit = gripTorque(w, hit) + inertia * std::max(acceleration_, 0.0f) / w.radius;
      if (std::fabs(perWheel) > limit) {
        aids->TCSEngaged = true;
        w.motorTorque = limit * direction;
      }
    });
  }
  Axles* manager = AxleManager();
  if (!manager) return;
  for (auto& axle : manager->axles) {
    if (!axle) continue;
    float brake = axle->isBrake ? axle->maxBrakeTorque * brakeInput : 0;
    float hand =
        axle->isHandbrake ? axle->maxBrakeTorque * kHandbrakeMultiplier * handbrakeInput : 0;
    float drag = axle->isPower ? engineBrake : 0;
    forWheels(*axle, [&](physics::WheelCollider& w) {
      float applied = brake;
      physics::WheelHit hit;
      if (aids && aids->ABS && brake > 0 && w.GetGroundHit(hit) && speed > kReverseSwitchKmh) {
        // What the tyre can take plus what slows the wheel down with the car.
        float inertia = 0.5f * w.mass * w.radius * w.radius + w.driveInertia;
        float limit = gripTorque(w, hit) + inertia * std::max(-acceleration_, 0.0f) / w.radius;
        if (applied > limit) {
          aids->ABSEngaged = true;
          applied = limit;
        }
      }
      w.brakeTorque = std::max(applied, hand) + drag;
    });
  }
}

void CarController::applySteering() {
  float limit = math::Lerp(1.0f, kHighSpeedSteer, speed / 200.0f);
  if (behavior_ == 1) limit *= kDriftSteer;
  steerAngle = 0;
  for (auto& axle : SteeredAxles()) {
    if (!axle) continue;
    float angle = steerInput * axle->maxSteerAngle * limit;
    steerAngle = angle;
    forWheels(*axle, [angle](physics::WheelCollider& w) { w.steerAngle = angle; });
  }
}

void CarController::SetPlayerInputs(const MOTX_Inputs& inputs) {
  if (InputReceiver* receiver = Inputs(); receiver && receiver->overridePlayerInputs) return;
  holdPlayerInputs(inputs);
}

GearState CarController::gearState() const {
  if (direction == -1) return GearState::InReverseGear;
  return NGearNow ? GearState::Neutral : GearState::InForwardGear;
}

// An overridden gear is taken as it stands: no shift of its own, no drive in neutral, and the
// direction follows its state.
bool CarController::applyGearOverride(const vehicle::Gearbox& box) {
  if (!box.overrideGear) return false;
  currentGear = box.overriddenGear;
  shiftingNow = box.overriddenGearState == GearState::Neutral;
  if (box.overriddenGearState == GearState::InReverseGear) direction = -1;
  if (box.overriddenGearState == GearState::InForwardGear) direction = 1;
  reversingNow = direction == -1;
  return true;
}

void CarController::holdPlayerInputs(const MOTX_Inputs& inputs) {
  throttleInput_P = inputs.throttleInput;
  brakeInput_P = inputs.brakeInput;
  steerInput_P = inputs.steerInput;
  handbrakeInput_P = inputs.handbrakeInput;
  clutchInput_P = inputs.clutchInput;
  boostInput_P = inputs.nosInput;
}

}  // namespace vehicle
