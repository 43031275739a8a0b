/*
 * Pushes the car's rigid body with drag, downforce and boost on physics steps, and answers light
 * queries from the controller's flags. Car state is read through the controller set at
 * initialisation; without one, the lights read as off and no force is applied.
 */
#include "platform/vehicle/CarParts.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"

namespace vehicle {

void AeroDynamics::FixedUpdate() {
  vehicle::CarController* car = CarController();
  physics::Rigidbody* body = car ? car->Rigid() : nullptr;
  if (body) {
    math::Vector3 v = body->velocity();
    float speed2 = v.sqrMagnitude();
    // A zero velocity has no direction to normalise. At 20 m/s the defaults give 160 N of drag and
    // 200 N of downforce.
    if (speed2 > 0) {
      body->AddForce(v.normalized() * (-dragCoefficient * speed2));
      body->AddForce(body->transform().up() * (-downForce * speed2));
    }
  }
  if (afterStep) afterStep();
}

bool Lights::lowBeamHeadlightsOn() const {
  return CarController() && CarController()->lowBeamHeadlightsOn;
}
bool Lights::indicatorLeftOn() const {
  const vehicle::CarController* car = CarController();
  return car && (car->indicatorsLeft || car->indicatorsAll);
}
bool Lights::indicatorRightOn() const {
  const vehicle::CarController* car = CarController();
  return car && (car->indicatorsRight || car->indicatorsAll);
}

void Boost::FixedUpdate() {
  vehicle::CarController* car = CarController();
  physics::Rigidbody* body = car ? car->Rigid() : nullptr;
  float dt = engine::Time::fixedDeltaTime();
  // A body implies a car, so testing it first guards the reads through car. At full input or not,
  // a full charge lasts 4 s at the default rates and refills in 20 s.
  boosting = body && car->boostInput > 0.5f && fillAmount > 0 && car->engineRunning;
  if (boosting) {
    body->AddForce(body->transform().forward() * (boostForce * car->boostInput));
    fillAmount = std::max(0.0f, fillAmount - consumption * dt);
  } else {
    fillAmount = std::min(1.0f, fillAmount + regeneration * dt);
  }
}

}  // namespace vehicle
