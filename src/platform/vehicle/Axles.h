#pragma once

#include <array>
#include <vector>

#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// One quad of a skid mark: the near and far edges of a stretch of tyre track on the ground.
struct SkidQuad {
  math::Vector3 corners[4];
  float opacity = 0;  // 0 faint to 1 black, from how hard the tyre slid
};

// A wheel's skid marks: a fixed ring of quads, the oldest overwritten once it is full, so
// laying marks never allocates.
class SkidMarks {
 public:
  static constexpr int kCapacity = 64;

  void Lay(const SkidQuad& quad);
  int count() const { return count_; }
  // The i-th mark, 0 the oldest.
  const SkidQuad& operator[](int i) const;

 private:
  std::array<SkidQuad, kCapacity> quads_{};
  int next_ = 0;
  int count_ = 0;
};

// How a wheel's shown model is turned: steered about its up axis, then rolled about its axle.
// The same quaternion as Quaternion::Euler(0, steer, 0) * Quaternion::Euler(roll, 0, 0), to the
// bit, in a fraction of the work.
math::Quaternion SteerAndRoll(float steerDegrees, float rollDegrees);

// The package's side of a wheel: the physics wheel on the same object and the model it shows.
class WheelCollider : public VehicleComponent {
 public:
  engine::Ref<engine::GameObject> wheelModel;  // the shown model, a child of the wheel
  bool alignWheels = true;                     // the shown model follows the physics wheel
  bool drawSkidmarks = true;                   // a sliding wheel leaves skid marks
  float skidSlip = 0.3f;    // slip (ratio along, radians across) from which the tyre marks
  float skidWidth = 0.22f;  // m
  SkidMarks skidmarks;

  physics::WheelCollider* wheelCollider();
  bool isGrounded();
  // Shows a copy of `model` in place of the shown model; null brings back the car's own. Only
  // the look changes: the physics wheel keeps its size and grip.
  void SetWheelModel(const engine::GameObject* model);

  // Each frame: the shown model follows the physics wheel, and a sliding tyre lays a mark.
  void Update() override;

 private:
  void alignModel(const physics::WheelCollider& wheel);
  void laySkidmark(const physics::WheelCollider& wheel);

  float spinDegrees_ = 0;  // how far the shown model has rolled
  bool marking_ = false;   // the tyre slid last frame: the next mark starts where it was
  math::Vector3 markFrom_;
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
