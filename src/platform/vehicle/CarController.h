#pragma once

#include "platform/engine/Event.h"
#include "platform/vehicle/MOTX_MainComponent.h"

namespace vehicle {

// Drives a car from its inputs: engine, clutch, gearbox and differential turn throttle into wheel
// torque, brakes and handbrake act on their axles, steering turns the steered axles.
class CarController : public MOTX_MainComponent {
 public:
  bool canControl = true;
  bool engineRunning = true;
  bool engineStarting = false;

  // Running state.
  float engineRPM = 0;
  int currentGear = 0;  // 0 is first gear
  float currentGearRatio = 1;
  float lastGearRatio = 1;
  float differentialRatio = 1;
  float speed = 0;                           // km/h
  float wheelRPM2Speed = 0;                  // km/h per wheel revolution per minute
  float tractionRPM2EngineRPM = 0;           // engine rpm per powered-wheel rpm
  float targetWheelSpeedForCurrentGear = 0;  // km/h at the shift-up rpm
  float maximumSpeed = 0;                    // km/h at the limiter in top gear
  float producedEngineTorque = 0;
  float producedGearboxTorque = 0;
  float producedDifferentialTorque = 0;
  int direction = 1;  // 1 forward, -1 reverse
  bool shiftingNow = false;
  bool NGearNow = false;
  bool reversingNow = false;
  float steerAngle = 0;

  // What the car acts on this step.
  float fuelInput = 0;
  float throttleInput = 0;
  float brakeInput = 0;  // the brake lines' pressure, following the pedal
  float steerInput = 0;
  float handbrakeInput = 0;
  float clutchInput = 0;
  float gearInput = 0;
  float boostInput = 0;

  // What the player (or a replay, or the scenario runner) asks for.
  float throttleInput_P = 0;
  float brakeInput_P = 0;
  float steerInput_P = 0;
  float handbrakeInput_P = 0;
  float clutchInput_P = 0;
  float boostInput_P = 0;
  // Holds a whole set of the player's inputs until the next one; ignored while the input
  // receiver overrides them.
  void SetPlayerInputs(const MOTX_Inputs& inputs);
  // The gearbox's state now: reverse, neutral while shifting, else forward.
  GearState gearState() const;

  bool lowBeamHeadlightsOn = false;
  bool highBeamHeadlightsOn = false;
  bool indicatorsLeft = false;
  bool indicatorsRight = false;
  bool indicatorsAll = false;

  // 0 normal, 1 drift handling: less rear grip, more steering.
  void SetBehavior(int behavior);
  // Raised after a car's behaviour is set, so a car's own drift tuning can follow it.
  static inline engine::StaticEventOf<CarController&> OnBehaviorChanged;
  int behavior() const { return behavior_; }
  void StartEngine();
  void KillEngine();
  void ShiftUp();
  void ShiftDown();

  void Awake() override;
  void FixedUpdate() override;

 private:
  void readInputs();
  void holdPlayerInputs(const MOTX_Inputs& inputs);
  bool applyGearOverride(const vehicle::Gearbox& box);
  void updateSpeed();
  void updateEngine(float dt);
  void updateGearbox(float dt);
  void applyTorques();
  void applySteering();
  void applyBehavior();
  void readPoweredWheels();
  // Where the automatic shifts up: early at light throttle, at the gearbox's rpm at full.
  static float shiftUpRPMAt(const vehicle::Gearbox& box, float throttle);

  int behavior_ = 0;
  float shiftTimer_ = 0;
  int pendingGear_ = 0;
  float engineBrakeTorque_ = 0;  // N·m at the engine against the wheels' turning
  float acceleration_ = 0;       // m/s² of road speed over the last step
  float poweredRPM_ = 0;         // the powered wheels' mean, read once a step
  float poweredRadius_ = 0.35f;  // m
};

}  // namespace vehicle
