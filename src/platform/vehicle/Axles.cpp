/*
 * Links the car's wheels to their physics wheels, swaps the models they show, and applies an
 * axle's anti-roll forces. The physics wheel is looked up on first use and then kept.
 */
#include "platform/vehicle/Axles.h"

#include "platform/physics/Rigidbody.h"

namespace vehicle {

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
