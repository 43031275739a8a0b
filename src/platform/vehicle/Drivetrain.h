#pragma once

#include <vector>

#include "platform/vehicle/Records.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

class Engine : public VehicleComponent {
 public:
  float minEngineRPM = 800;
  float maxEngineRPM = 7000;
  float maxTorqueAtRPM = 4500;
  float maximumTorqueAsNM = 250;
  float engineInertia = 0.15f;  // s: how fast the revs follow
  float engineFriction =
      0.2f;  // share of maximum torque that brakes a closed throttle at the limiter

  // Torque at full throttle: 60 % at idle, rising to the maximum, back to 60 % at the limiter.
  float TorqueAt(float rpm) const;
};

class Clutch : public VehicleComponent {
 public:
  float clutchInertia = 0.1f;  // s: added to the engine's when the revs follow the wheels
  float engageRPM = 1600;      // below this the clutch slips so the engine keeps running
};

class Gearbox : public VehicleComponent {
 public:
  enum class TransmissionType { Manual = 0, Automatic = 1, Automatic_DNRP = 2 };

  std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.9f, 0.75f};
  float reverseGearRatio = 3.2f;
  float shiftUpRPM = 6000;
  float shiftDownRPM = 2500;
  float shiftingTime = 0.2f;  // s without drive while changing gear
  TransmissionType transmissionType = TransmissionType::Automatic;

  // While `overrideGear` is on the car sits in the overridden gear and state and shifts nothing
  // by itself.
  bool overrideGear = false;
  int overriddenGear = 0;
  GearState overriddenGearState = GearState::InForwardGear;
  void OverrideGear(int gear, GearState state) {
    overriddenGear = gear;
    overriddenGearState = state;
  }
};

class Differential : public VehicleComponent {
 public:
  float finalDriveRatio = 3.9f;
};

}  // namespace vehicle
