#pragma once

#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/SceneRegistry.h"

// The jump assistant of the player's car: while airborne the car is turned to the ground below
// and its drag eased, the jump is measured and shown, the exit button hidden and the camera may
// go cinematic; a high drop shakes the camera on landing.

class AeroDynamicsAirControl;

// On the player's car. One at a time: a second one destroys its own object when created.
class VehicleController : public engine::Component {
 public:
  // The live one that is not being destroyed: a car marked for destruction has handed over, so
  // the copy made in its place in the same frame keeps its assistant.
  static VehicleController* Instance();

  static constexpr float RaycastDistance = 500;

  engine::Ref<engine::GameObject> Point1Z;  // origin of the ground probe
  std::uint32_t AlignmentGround = physics::kDefaultRaycastLayers;
  std::uint32_t GroundLayer = physics::kDefaultRaycastLayers;
  float TimeForRotation = 5;
  float RotationSpeed = 10;
  float TempDrag = 0.1f;
  float stressInductionDistanceThreshold = 5;

  physics::RaycastHit _point1ZRay;
  bool _groundHit = false;
  math::Vector3 jumpStartPos;
  bool isJumping = false;
  float jumpDistance = 0;

  physics::Rigidbody* Rigidbody() const { return rigidbody_.get(); }
  float CurrentDrag() const { return currentDrag_; }

  void AlignToGround();
  void ApplyDownForce();
  void SwitchCamtoCinematic();
  void SwitchCameratoTPS();
  // Puts the player's car 3 m up, upright on its heading.
  void ResetCar();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void landed();
  // Eases the drag toward `TempDrag` by this step's share.
  void easeDrag();

  engine::Ref<physics::Rigidbody> rigidbody_;
  float currentDrag_ = 0;
  engine::Ref<AeroDynamicsAirControl> aero_;
};

// One per scene: the jump read-outs, the camera and its settings. A second one destroys its own
// object when created.
class VehicleControllerManager : public engine::Component {
 public:
  static VehicleControllerManager* Instance() { return engine::Find<VehicleControllerManager>(); }

  bool CamShake = false;
  engine::Ref<vehicle::CameraShake> StressReceiver;
  engine::Ref<vehicle::VehicleCamera> Camera;
  bool isCinimaticCamera = false;
  engine::Ref<ui::Text> JumpDistanceText;
  engine::Ref<ui::Text> WellDoneText;
  engine::Ref<ui::Text> HighestJumpText;
  engine::Ref<engine::GameObject> WellDoneObject;  // shown while airborne

  // The scene's best jump. Kept here rather than on the car so that it outlives the driven
  // copies of one scene and starts at 0 with the next scene.
  float highestJumpDistance = 0;

  void Awake() override;
};

// The air control on the car's aerodynamics object: runs after the aerodynamics every physics
// step and drives the car's `VehicleController`.
class AeroDynamicsAirControl : public engine::Component {
 public:
  static constexpr float kLandingStress = 0.3f;

  bool airController = true;
  engine::Ref<VehicleController> playerStats;
  bool temp = false;         // the camera went cinematic for this jump
  bool CameraShake = false;  // this jump is watched for a shake
  bool isGrounded = false;
  bool isVeryHigh = false;
  bool Inair = false;
  bool GroundHit = false;

  // Whether any wheel of the car touches the ground.
  void CheckGrounded();

  void Awake() override;

 private:
  void step();
  void inAir(VehicleController& car, VehicleControllerManager* manager);
  void onGround(VehicleController& car, VehicleControllerManager* manager);

  bool wasInAir_ = false;
  bool exitWasShown_ = false;  // the exit button before take-off; a mission may have hidden it
};
