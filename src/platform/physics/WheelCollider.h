#pragma once

#include <span>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

namespace physics {

using math::Vector3;

class Rigidbody;

// Grip as a function of slip, a smooth curve: rises to its peak at the extremum, falls to the
// asymptote, then stays. Values are multiples of the tyre's load.
struct WheelFrictionCurve {
  float extremumSlip = 0.15f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;

  float Evaluate(float slip) const;
  // Evaluate(slip) over its peak: 1 up to the extremum, falling to the asymptote's share after.
  float Falloff(float slip) const;
};

struct JointSpring {
  float spring = 35000;  // N per metre of compression
  float damper = 4500;   // N per m/s of compression speed
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0;         // suspension force, newtons
  float forwardSlip = 0;   // slip ratio: (wheel surface speed - road speed) / road speed
  float sidewaysSlip = 0;  // slip angle in radians: how far the tyre slides sideways
};

// A raycast wheel on the Rigidbody above it. Each physics step it casts from its centre down
// the body's up axis, pushes the body up with a spring, a damper and a bump stop, and turns motor
// and brake torque into tyre forces that follow the two slip curves within one friction circle.
// The wheel's spin and the tyre force are solved together, so a brake locks the wheel only when
// it beats the road's torque, and the wheel spins up again when it no longer does.
class WheelCollider : public engine::Component {
 public:
  float mass = 20;
  float radius = 0.35f;
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0;  // up from the contact, where tyre forces act
  Vector3 center;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0;   // N·m, signed
  float brakeTorque = 0;   // N·m, at least 0; slows the wheel, never turns it back
  float driveInertia = 0;  // kg·m² of drivetrain turning with the wheel, beyond its own
  float steerAngle = 0;    // degrees about the body's up axis

  bool isGrounded() const { return grounded_; }
  bool GetGroundHit(WheelHit& hit) const;
  float rpm() const;
  float rotationSpeed() const { return omega_; }  // radians per second
  // How far the suspension is compressed, 0 (extended) to 1.
  float compression() const { return compression_; }
  // World position of the wheel's centre along its suspension.
  Vector3 wheelCenter() const { return wheelCenter_; }
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  // Run by the physics world before each simulation step, on its wheels in its order.
  static void SimulateAll(std::span<WheelCollider* const> wheels, float dt);

 private:
  struct Contact;
  struct Axis;
  struct Tyre;
  struct Pass;
  bool begin(Pass& pass, Tyre& t);
  void findBody();
  bool castGround(Pass& pass, Rigidbody& body, Contact& out) const;
  float suspensionForce(const Contact& contact, float dt);
  void prepareTyre(const Pass& pass, Rigidbody& body, float inertia, Tyre& t);
  static void solveTyres(std::span<Tyre> tyres);
  float longSlip(const Axis& a, float fx, float dt) const;
  float latSlip(const Axis& a, float fy, float dt) const;
  void finish(Tyre& t, float dt);
  float spinAfter(const Axis& a, float fx, float dt) const;
  bool hold(const Axis& a, float dt, float& fx, float& fy);
  void shareGrip(const Axis& a, float longSlip, float latSlip, float& fx, float& fy) const;

  bool grounded_ = false;
  float omega_ = 0;
  float compression_ = 0;
  float lastCompression_ = 0;
  bool holding_ = false;         // held by the brake at a standstill
  float holdX_ = 0, holdY_ = 0;  // N the hold keeps, along and across the wheel
  Vector3 wheelCenter_;
  WheelHit hit_;
  engine::Ref<Collider> hitCollider_;
  engine::Ref<Rigidbody> body_;  // found on enable, not every step
  float bodyShare_ = 1;          // kg: the body's mass shared evenly among its wheels
  float headedSteer_ = 0;        // the steering angle `heading_` was made for
  Vector3 heading_{0, 0, 1};     // where the tyre rolls at that angle, in the wheel's own axes
};

}  // namespace physics
