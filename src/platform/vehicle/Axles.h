#pragma once

#include <vector>

#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// The package's side of a wheel: the physics wheel on the same object and the model it shows.
class WheelCollider : public VehicleComponent {
 public:
  engine::Ref<engine::GameObject> wheelModel;  // the shown model, a child of the wheel
  bool alignWheels = true;                     // the shown model follows the physics wheel
  bool drawSkidmarks = true;                   // a sliding wheel leaves skid marks

  physics::WheelCollider* wheelCollider();
  bool isGrounded();
  // Shows a copy of `model` in place of the shown model; null brings back the car's own. Only
  // the look changes: the physics wheel keeps its size and grip.
  void SetWheelModel(const engine::GameObject* model);

 private:
  engine::Ref<physics::WheelCollider> wheel_;
  engine::Ref<engine::GameObject> stockModel_;  // the car's own model, kept while another shows
};

class Axle : public VehicleComponent {
 public:
  engine::Ref<WheelCollider> leftWheelCollider;
  engine::Ref<WheelCollider> rightWheelCollider;
  bool isPower = false;
  bool isBrake = true;
  bool isSteer = false;
  bool isHandbrake = false;
  float maxSteerAngle = 35;     // degrees
  float antirollForce = 5000;   // N per unit of compression difference
  float maxBrakeTorque = 2500;  // N·m per wheel

  // Lifts the more compressed side and pulls the other down, against body roll.
  void ApplyAntiRoll();
};

class Axles : public VehicleComponent {
 public:
  std::vector<engine::Ref<Axle>> axles;
};

}  // namespace vehicle
