#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace physics {

using math::Quaternion;
using math::Vector3;

enum class ForceMode {
  Force,           // newtons, over the coming step
  Acceleration,    // m/s², over the coming step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

// A dynamic (or kinematic) body made of the solid colliders on its object and below it.
//
// Drag rule: every physics step the linear velocity is multiplied by 1 / (1 + drag * dt) and the
// angular velocity by 1 / (1 + angularDrag * dt); drag 0 keeps the velocity.
class Rigidbody : public engine::Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  Vector3 centerOfMass;  // local to this object

  Vector3 worldCenterOfMass() const;
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(Vector3 w);
  // Velocity of the body at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace physics
