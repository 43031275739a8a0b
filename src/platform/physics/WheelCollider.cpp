#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

namespace physics {
namespace {

constexpr float kGravity = 9.81f;
// Below this road speed slips are measured against it, so they stay finite when stopping.
constexpr float kSlipSpeedFloor = 1.0f;

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  slip = std::fabs(slip);
  float value;
  if (slip <= extremumSlip) {
    value = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
  } else if (slip < asymptoteSlip) {
    float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    value = asymptoteValue;
  }
  return value * stiffness;
}

struct WheelCollider::Contact {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Vector3 up;
};

void WheelCollider::OnEnable() {
  body_ = attachedRigidbody();
  World::get().add(*this);
}
void WheelCollider::OnDisable() {
  World::get().remove(*this);
  grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody>();
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2 * 3.14159265f); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  hit.collider = hitCollider_.get();
  return true;
}

bool WheelCollider::castGround(Rigidbody& body, Contact& out) const {
  out.up = body.transform().up();
  Vector3 top = transform().TransformPoint(center);
  World::RayQuery q;
  q.hitTriggers = false;
  q.ignore = World::get().body(body);
  RaycastHit hit;
  if (!World::get().raycast(top, -out.up, suspensionDistance + radius, q, hit)) return false;
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  out.collider = hit.collider;
  return true;
}

void WheelCollider::Simulate(float dt) {
  if (!body_) body_ = attachedRigidbody();  // the body was added after the wheel
  Rigidbody* body = body_.get();
  if (!body || !body->enabled()) return;
  float inertia = std::max(0.5f * mass * radius * radius, 0.01f);
  Contact contact;
  grounded_ = castGround(*body, contact);
  Vector3 top = transform().TransformPoint(center);
  if (!grounded_) {
    omega_ += dt * motorTorque / inertia;
    omega_ = math::MoveTowards(omega_, 0, dt * brakeTorque / inertia);
    compression_ = lastCompression_ = 0;
    wheelCenter_ = top - contact.up * suspensionDistance;
    hitCollider_ = nullptr;
    return;
  }
  float travel = std::max(0.0f, contact.distance - radius);
  float compressed = std::clamp(suspensionDistance - travel, 0.0f, suspensionDistance);
  float speed = (compressed - lastCompression_) / dt;
  lastCompression_ = compressed;
  compression_ = suspensionDistance > 0 ? compressed / suspensionDistance : 1;
  wheelCenter_ = top - contact.up * travel;
  float load =
      std::max(0.0f, suspensionSpring.spring * compressed + suspensionSpring.damper * speed);
  Vector3 at = contact.point + contact.up * forceAppPointDistance;
  body->AddForceAtPosition(contact.up * load, at);

  hitCollider_ = contact.collider;
  hit_.point = contact.point;
  hit_.normal = contact.normal;
  hit_.force = load;
  applyTyreForces(*body, contact, load, inertia, dt);
}

void WheelCollider::applyTyreForces(Rigidbody& body, const Contact& contact, float load,
                                    float inertia, float dt) {
  Vector3 n = contact.normal;
  Vector3 heading =
      transform().rotation() * math::Quaternion::Euler(0, steerAngle, 0) * Vector3::forward();
  Vector3 fw = (heading - n * Vector3::Dot(heading, n)).normalized();
  Vector3 side = Vector3::Cross(n, fw);
  Vector3 v = body.GetPointVelocity(contact.point);
  float vLong = Vector3::Dot(v, fw);
  float vLat = Vector3::Dot(v, side);
  float slipBase = std::max(std::fabs(vLong), kSlipSpeedFloor);
  float massShare = std::max(load / kGravity, 1.0f);
  float peak = load * forwardFriction.extremumValue * forwardFriction.stiffness;

  float fx = 0;
  float fy = 0;
  bool skidding = false;
  float spun = omega_ + dt * motorTorque / inertia;
  float brakeStep = dt * brakeTorque / inertia;
  // Without brake torque nothing holds the wheel, not even when it has stopped turning.
  if (brakeStep > 0 && std::fabs(spun) <= brakeStep) {
    // The brake can hold the wheel: stop the car at the contact, within grip and brake.
    float needed = -vLong * massShare / dt;
    omega_ = 0;
    if (std::fabs(needed) > peak) {
      // Skidding on a locked wheel: friction opposes the whole sliding velocity.
      skidding = true;
      float slide = load * forwardFriction.Evaluate(1.0f) / std::max(v.magnitude(), 1e-3f);
      fx = -slide * vLong;
      fy = -slide * vLat;
    } else {
      fx = std::clamp(needed, -brakeTorque / radius, brakeTorque / radius);
      if (std::fabs(fx) < std::fabs(needed)) omega_ = (vLong + fx * dt / massShare) / radius;
    }
  } else {
    float braked = spun - sign(spun) * brakeStep;
    float slipSpeed = braked * radius - vLong;
    float rolling = slipSpeed / (dt * (radius * radius / inertia + 1 / massShare));
    if (std::fabs(rolling) <= peak) {
      fx = rolling;
      omega_ = (vLong + fx * dt / massShare) / radius;
    } else {
      fx = sign(rolling) * load * forwardFriction.Evaluate(slipSpeed / slipBase);
      omega_ = braked - dt * fx * radius / inertia;
    }
  }
  float slipAngle = std::atan2(vLat, slipBase);
  if (!skidding) {
    float grip = load * sidewaysFriction.Evaluate(slipAngle);
    float stop = massShare * std::fabs(vLat) / dt;  // more would push it back the other way
    fy = -sign(vLat) * std::min(grip, stop);
  }

  // Both directions share one grip budget.
  float budget = load * std::max(forwardFriction.extremumValue * forwardFriction.stiffness,
                                 sidewaysFriction.extremumValue * sidewaysFriction.stiffness);
  float total = std::sqrt(fx * fx + fy * fy);
  if (total > budget && total > 0) {
    fx *= budget / total;
    fy *= budget / total;
  }
  hit_.forwardSlip = (omega_ * radius - vLong) / slipBase;
  hit_.sidewaysSlip = slipAngle;
  hit_.forwardDir = fw;
  hit_.sidewaysDir = side;
  body.AddForceAtPosition(fw * fx + side * fy, contact.point + contact.up * forceAppPointDistance);
}

}  // namespace physics
