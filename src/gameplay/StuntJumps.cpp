/*
 * Detects jumps from the wheels' ground contact and handles them along two paths. A hook after the
 * aerodynamics step sets the airborne flag, then levels the car, hides the exit button and sets
 * the camera during flight, and undoes this on the landing step. The car controller's own physics
 * step reads the same flag to measure the distance and keep the best. The read-outs, the camera
 * and the best distance belong to the scene's manager, which may be absent, so its uses are
 * guarded.
 */
#include "gameplay/StuntJumps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/GameControllers.h"
#include "platform/engine/Format.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarParts.h"

using engine::GameObject;
using math::Quaternion;
using math::Vector3;

namespace {

constexpr float kResetLift = 3;
constexpr float kWellDoneSeconds = 4;
constexpr int kCinematicMode = 4;
constexpr int kThirdPersonMode = 0;

void show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
void show(ui::Text* label, bool shown) {
  if (label) label->gameObject().SetActive(shown);
}
void write(ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}
std::string metres(float distance) { return engine::FormatFixed(distance, 2) + " meters"; }

// The rotation that turns `from` onto `to` by the shortest way.
Quaternion fromTo(Vector3 from, Vector3 to) {
  from = from.normalized();
  to = to.normalized();
  Vector3 axis = Vector3::Cross(from, to);
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
  float dot = std::clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
  // Parallel and opposite vectors both give a cross product near zero, which is no usable axis;
  // the sign of the dot product tells them apart.
  if (axis.magnitude() < 1e-6f) {
    if (dot > 0) return Quaternion::identity();
    // Opposite: half a turn about any axis across `from`.
    axis = Vector3::Cross(from, std::fabs(from.x) < 0.9f ? Vector3::right() : Vector3::up());
  }
  // acos gives radians and AngleAxis takes degrees: for a right angle the dot is 0, and 1.5708 *
  // 180 / 3.14159 = 90.
  return Quaternion::AngleAxis(std::acos(dot) * 180 / 3.14159265f, axis.normalized());
}

GameObject* exitButton() {
  GameManager* manager = GameManager::instance.get();
  return manager ? manager->uiElements.carExitBtn.get() : nullptr;
}

}  // namespace

// ---- VehicleController ----

VehicleController* VehicleController::Instance() {
  for (VehicleController* c : engine::All<VehicleController>()) {
    if (!c->destroyQueued()) return c;
  }
  return nullptr;
}

void VehicleController::Awake() {
  if (Instance()) engine::Destroy(&gameObject());
}

void VehicleController::Start() {
  rigidbody_ = GetComponent<physics::Rigidbody>();
  // The drag the car starts with is taken as its normal value, which onGround restores after a
  // jump.
  currentDrag_ = rigidbody_ ? rigidbody_->drag : 0;
  aero_ = GetComponentInChildren<AeroDynamicsAirControl>(true);
  if (VehicleControllerManager* manager = VehicleControllerManager::Instance()) {
    write(manager->JumpDistanceText.get(), "Jump Distance: 0.00 meters");
    show(manager->WellDoneText.get(), false);
    write(manager->HighestJumpText.get(), "Highest Jump: " + metres(manager->highestJumpDistance));
  }
}

// Applies no force: it probes straight down from Point1Z, up to RaycastDistance, and keeps the
// result for FixedUpdate. Without a Point1Z the result is false.
void VehicleController::ApplyDownForce() {
  _groundHit = Point1Z && physics::Physics::Raycast(Point1Z->transform().position(), -Vector3::up(),
                                                    _point1ZRay, RaycastDistance, GroundLayer,
                                                    physics::QueryTriggerInteraction::Ignore);
  // In the air this replaces the wheel result that CheckGrounded stored in the same step, so
  // GroundHit then means ground within reach of the probe.
  if (aero_) aero_->GroundHit = _groundHit;
}

void VehicleController::AlignToGround() {
  physics::RaycastHit hit;
  engine::Transform& t = transform();
  // With no ground in range the car keeps its rotation, and the drag is not eased here either.
  if (!physics::Physics::Raycast(t.position(), -Vector3::up(), hit, RaycastDistance,
                                 AlignmentGround, physics::QueryTriggerInteraction::Ignore)) {
    return;
  }
  // The correction is applied on top of the present rotation, so the car tilts onto the slope by
  // the shortest way without being given a new heading.
  Quaternion target = fromTo(t.up(), hit.normal) * t.rotation();
  // With TimeForRotation 5 and a step of 0.02 s the share is 5 * 0.02 * 2 = 0.2, so a fifth of the
  // remaining tilt goes in each step.
  float share = TimeForRotation * engine::Time::deltaTime() * 2;
  t.setRotation(Quaternion::Slerp(t.rotation(), target, math::Clamp01(share)));
  easeDrag();
}

void VehicleController::easeDrag() {
  if (!rigidbody_) return;
  // A step of 0.02 s gives a share of 0.04: a drag of 1 moves toward 0.1 by 0.9 * 0.04, to 0.964.
  // The cap makes a very long step end on TempDrag instead of passing it.
  float share = std::min(engine::Time::deltaTime() * 2, 1.0f);
  rigidbody_->drag = math::Lerp(rigidbody_->drag, TempDrag, share);
}

void VehicleController::SwitchCamtoCinematic() {
  VehicleControllerManager* manager = VehicleControllerManager::Instance();
  if (manager && manager->isCinimaticCamera && manager->Camera) {
    manager->Camera->cameraMode = kCinematicMode;
  }
}

void VehicleController::SwitchCameratoTPS() {
  VehicleControllerManager* manager = VehicleControllerManager::Instance();
  if (manager && manager->Camera) manager->Camera->cameraMode = kThirdPersonMode;
}

void VehicleController::ResetCar() {
  // Acts on the registry's active vehicle, which need not be the car that carries this component.
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) return;
  engine::Transform& t = car->transform();
  t.setPosition(t.position() + Vector3::up() * kResetLift);
  // Only the heading is kept: the car comes back on its wheels, whatever it lay on.
  Vector3 ahead = t.forward();
  ahead.y = 0;
  // Standing on its nose or tail: the roof faces the way it was heading, or away from it.
  if (ahead.sqrMagnitude() < 1e-6f) ahead = t.up() * (t.forward().y > 0 ? -1.0f : 1.0f);
  // Nose down, the roof points along the old heading and is used as it is; nose up, it points
  // backwards and was negated above. Any height left in it would tilt the car, so it is flattened
  // too.
  ahead.y = 0;
  t.setRotation(Quaternion::LookRotation(ahead.normalized()));
}

void VehicleController::FixedUpdate() {
  if (!aero_) return;
  if (aero_->Inair) {
    if (!isJumping) {
      isJumping = true;
      // Distance counts from the first airborne step seen here, not from the ramp.
      jumpStartPos = transform().position();
      jumpDistance = 0;
    }
    // The straight line from take-off, height included: 40 along and 30 down reads 50. After
    // landing it keeps the last airborne value, which landed compares.
    jumpDistance = Vector3::Distance(jumpStartPos, transform().position());
    if (VehicleControllerManager* manager = VehicleControllerManager::Instance()) {
      write(manager->JumpDistanceText.get(), "Jump Distance: " + metres(jumpDistance));
    }
    // AlignToGround eases the drag when its own ray finds ground; this covers flight where the
    // probe finds none.
    if (!_groundHit) easeDrag();
  } else if (isJumping) {
    isJumping = false;
    landed();
  }
}

void VehicleController::landed() {
  VehicleControllerManager* manager = VehicleControllerManager::Instance();
  // Only a longer jump counts as a new best; an equal one changes nothing.
  if (!manager || jumpDistance <= manager->highestJumpDistance) return;
  manager->highestJumpDistance = jumpDistance;
  write(manager->HighestJumpText.get(), "Highest Jump: " + metres(jumpDistance));
  // The best is already stored and written by now; only the praise depends on this label.
  if (!manager->WellDoneText) return;
  show(manager->HighestJumpText.get(), true);
  show(manager->WellDoneText.get(), true);
  write(manager->WellDoneText.get(), "Well Done!");
  // The manager keeps the timer: the labels come down even if the car is gone by then. A new
  // best before then gets its full four seconds.
  manager->CancelInvoke("HideWellDone");
  manager->Invoke("HideWellDone", kWellDoneSeconds, [m = engine::Ref(manager)] {
    if (!m) return;
    show(m->HighestJumpText.get(), false);
    show(m->WellDoneText.get(), false);
  });
}

// ---- VehicleControllerManager ----

void VehicleControllerManager::Awake() {
  if (Instance()) engine::Destroy(&gameObject());
}

// ---- AeroDynamicsAirControl ----

void AeroDynamicsAirControl::Awake() {
  auto* aero = GetComponent<vehicle::AeroDynamics>();
  if (!aero) return;
  // The hook stays installed on the aerodynamics, so it checks for itself that this component
  // still exists and is enabled.
  aero->afterStep = [self = engine::Ref(this)] {
    if (self && self->isActiveAndEnabled()) self->step();
  };
}

void AeroDynamicsAirControl::CheckGrounded() {
  auto* aero = GetComponent<vehicle::AeroDynamics>();
  vehicle::CarController* car = aero ? aero->CarController() : nullptr;
  // Starts from false and one touching wheel is enough, so the car counts as airborne only with
  // all wheels off the ground. Without a car the result is airborne too.
  isGrounded = false;
  if (car) {
    for (const auto& wheel : car->AllWheelColliders()) {
      if (wheel && wheel->isGrounded()) isGrounded = true;
    }
  }
  GroundHit = isGrounded;
}

void AeroDynamicsAirControl::step() {
  if (!airController) return;
  CheckGrounded();
  Inair = !isGrounded;
  VehicleController* car = playerStats.get();
  if (!car) return;
  VehicleControllerManager* manager = VehicleControllerManager::Instance();
  if (Inair) {
    inAir(*car, manager);
  } else {
    onGround(*car, manager);
  }
  // Stored last, because inAir and onGround compare with the previous step to recognise take-off
  // and landing.
  wasInAir_ = Inair;
}

void AeroDynamicsAirControl::inAir(VehicleController& car, VehicleControllerManager* manager) {
  car.ApplyDownForce();
  if (manager) {
    show(manager->WellDoneObject.get(), true);
    show(manager->JumpDistanceText.get(), true);
  }
  if (!wasInAir_) {
    GameObject* exit = exitButton();
    // Read on the take-off step only: later the button is already hidden from here and its earlier
    // state would be lost.
    exitWasShown_ = exit && exit->activeSelf();
    show(exit, false);
  }
  car.AlignToGround();
  if (!manager || !manager->CamShake) return;
  // Switches once per jump, so a camera mode changed in mid-air is not overwritten in the next
  // step.
  if (!temp) {
    car.SwitchCamtoCinematic();
    temp = true;
  }
  CameraShake = true;
  physics::RaycastHit below;
  // All layers count here, and with nothing below the height is infinite, which passes the
  // threshold as well.
  float height = physics::Physics::Raycast(car.transform().position(), -math::Vector3::up(), below,
                                           physics::kInfinity, engine::LayerMask::kEverything,
                                           physics::QueryTriggerInteraction::Ignore)
                     ? below.distance
                     : physics::kInfinity;
  // Stays set for the rest of the jump: with a threshold of 5, a car that was 7 up still shakes
  // the camera although it is near the ground just before landing.
  if (height > car.stressInductionDistanceThreshold) isVeryHigh = true;
}

// Only the landing step changes anything: on the ground other systems own the drag (a result
// panel's brake, the get-out brake) and the exit button (a mission hides it).
void AeroDynamicsAirControl::onGround(VehicleController& car, VehicleControllerManager* manager) {
  if (!wasInAir_) return;
  if (physics::Rigidbody* body = car.Rigidbody()) body->drag = car.CurrentDrag();
  if (manager) {
    show(manager->WellDoneObject.get(), false);
    show(manager->JumpDistanceText.get(), false);
  }
  if (exitWasShown_) show(exitButton(), true);
  // Set in flight only when the manager has CamShake on; without it there is no camera change to
  // undo.
  if (!CameraShake) return;
  if (manager && manager->StressReceiver && isVeryHigh) {
    manager->StressReceiver->InduceStress(kLandingStress);
  }
  isVeryHigh = false;
  // Back to third person for the landing; the cinematic setting stays for the next jump.
  if (temp) car.SwitchCameratoTPS();
  temp = false;
  CameraShake = false;
}
