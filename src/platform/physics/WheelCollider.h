#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

namespace physics {

using math::Vector3;

class Rigidbody;

// Grip as a function of slip: rises to the extremum, falls to the asymptote, then stays.
struct WheelFrictionCurve {
  float extremumSlip = 0.15f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;

  float Evaluate(float slip) const;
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
// the body's up axis, pushes the body up with a spring and damper, and turns motor and brake
// torque into tyre forces limited by the two friction curves and a friction circle.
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
  float motorTorque = 0;  // N·m, signed
  float brakeTorque = 0;  // N·m, at least 0
  float steerAngle = 0;   // degrees about the body's up axis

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

  // Run by the physics world before each simulation step.
  void Simulate(float dt);

 private:
  struct Contact;
  bool castGround(Rigidbody& body, Contact& out) const;
  void applyTyreForces(Rigidbody& body, const Contact& contact, float load, float inertia,
                       float dt);

  bool grounded_ = false;
  float omega_ = 0;
  float compression_ = 0;
  float lastCompression_ = 0;
  Vector3 wheelCenter_;
  WheelHit hit_;
  engine::Ref<Collider> hitCollider_;
  engine::Ref<Rigidbody> body_;  // found on enable, not every step
};

}  // namespace physics
