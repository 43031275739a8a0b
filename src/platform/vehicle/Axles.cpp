#include "platform/vehicle/Axles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

namespace vehicle {

math::Quaternion SteerAndRoll(float steerDegrees, float rollDegrees) {
  // Each Euler turn is one AngleAxis turn and two by zero degrees, which leave it as it is but
  // for the signs of its zeros. Multiplied out, a term with a zero drops from a sum that is not
  // zero; an unsteered wheel's sums that are zero come out +0. Where a product is zero or not
  // finite otherwise, the zeros' signs could show: Euler's own product then.
  auto half = [](float degrees) { return degrees * math::kDeg2Rad * 0.5f; };
  float sy = std::sin(half(steerDegrees)), cy = std::cos(half(steerDegrees));
  float sx = std::sin(half(rollDegrees)), cx = std::cos(half(rollDegrees));
  math::Quaternion q{cy * sx, sy * cx + 0.0f, 0.0f - sy * sx, cy * cx};
  auto usable = [](float v) { return std::isfinite(v) && v != 0; };
  if (usable(q.x) && usable(q.w) && (sy == 0 || (usable(q.y) && usable(q.z)))) return q;
  return math::Quaternion::Euler(0, steerDegrees, 0) * math::Quaternion::Euler(rollDegrees, 0, 0);
}

void SkidMarks::Lay(const SkidQuad& quad) {
  quads_[next_] = quad;
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

const SkidQuad& SkidMarks::operator[](int i) const {
  return quads_[(next_ - count_ + i + kCapacity) % kCapacity];
}

physics::WheelCollider* WheelCollider::wheelCollider() {
  if (!wheel_) wheel_ = GetComponent<physics::WheelCollider>();
  return wheel_.get();
}

bool WheelCollider::isGrounded() {
  physics::WheelCollider* w = wheelCollider();
  return w && w->isGrounded();
}

void WheelCollider::SetWheelModel(const engine::GameObject* model) {
  // The stock model is remembered before wheelModel changes, so the next line spares it and
  // destroys just an earlier copy.
  if (!stockModel_) stockModel_ = wheelModel;
  if (wheelModel && wheelModel != stockModel_) engine::Destroy(wheelModel);
  if (stockModel_) stockModel_->SetActive(!model);
  if (!model) {
    wheelModel = stockModel_;
    return;
  }
  engine::GameObject* copy = engine::Instantiate(*model, &transform());
  copy->name = model->name;
  wheelModel = copy;
}

void WheelCollider::Update() {
  const physics::WheelCollider* wheel = wheelCollider();
  if (!wheel) return;
  if (alignWheels) alignModel(*wheel);
  if (drawSkidmarks) {
    laySkidmark(*wheel);
  } else {
    marking_ = false;
  }
}

// The model sits at the wheel's centre along its suspension, turned by the steering and rolled
// by the wheel's spin.
void WheelCollider::alignModel(const physics::WheelCollider& wheel) {
  if (!wheelModel) return;
  constexpr float kDegrees = 57.29578f;
  spinDegrees_ = std::fmod(
      spinDegrees_ + wheel.rotationSpeed() * kDegrees * engine::Time::deltaTime(), 360.0f);
  engine::Transform& model = wheelModel->transform();
  model.setLocalPosition(transform().InverseTransformPoint(wheel.wheelCenter()));
  model.setLocalRotation(SteerAndRoll(wheel.steerAngle, spinDegrees_));
}

void WheelCollider::laySkidmark(const physics::WheelCollider& wheel) {
  physics::WheelHit hit;
  const bool grounded = wheel.GetGroundHit(hit);
  const float slip = std::max(std::abs(hit.forwardSlip), std::abs(hit.sidewaysSlip));
  if (!grounded || slip < skidSlip) {
    marking_ = false;
    return;
  }
  // A mark stretches until it is long enough to lay, so a slow slide does not fill the ring.
  constexpr float kMinLength = 0.3f;                        // m
  const math::Vector3 to = hit.point + hit.normal * 0.02f;  // just above the road
  if (!marking_) {
    markFrom_ = to;
    marking_ = true;
    return;
  }
  if ((to - markFrom_).sqrMagnitude() < kMinLength * kMinLength) return;
  const math::Vector3 half = hit.sidewaysDir * (skidWidth / 2);
  skidmarks.Lay({{markFrom_ - half, markFrom_ + half, to + half, to - half},
                 std::min(1.0f, slip / (2 * skidSlip))});
  markFrom_ = to;
}

void Axle::ApplyAntiRoll() {
  physics::WheelCollider* left = leftWheelCollider ? leftWheelCollider->wheelCollider() : nullptr;
  physics::WheelCollider* right =
      rightWheelCollider ? rightWheelCollider->wheelCollider() : nullptr;
  if (!left || !right || antirollForce <= 0) return;
  physics::Rigidbody* body = left->attachedRigidbody();
  if (!body) return;
  // Positive when the left side is more compressed: a difference of 0.1 at 5000 pushes up with 500
  // N on the left and down with 500 N on the right.
  float push = (left->compression() - right->compression()) * antirollForce;
  math::Vector3 up = body->transform().up();
  if (left->isGrounded()) body->AddForceAtPosition(up * push, left->wheelCenter());
  if (right->isGrounded()) body->AddForceAtPosition(up * -push, right->wheelCenter());
}

}  // namespace vehicle
