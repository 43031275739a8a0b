/*
 * Gives a car its air forces, engine sound, smoke and exhaust puffs, light states and boost. The
 * updates fetch the car's controller anew on each call and read its revs, throttle and inputs, and
 * they cope with having no car. Forces are added to the body in the fixed step, while sound and
 * puffs follow the frame time.
 */
#include "platform/vehicle/CarParts.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"

namespace vehicle {

void AeroDynamics::FixedUpdate() {
  vehicle::CarController* car = CarController();
  physics::Rigidbody* body = car ? car->Rigid() : nullptr;
  if (body) {
    math::Vector3 v = body->velocity();
    float speed2 = v.sqrMagnitude();
    // At rest there is no direction to push against. At 30 m/s the square is 900, so the default
    // drag is 360 N and the downforce 450 N.
    if (speed2 > 0) {
      body->AddForce(v.normalized() * (-dragCoefficient * speed2));
      body->AddForce(body->transform().up() * (-downForce * speed2));
    }
  }
  // Runs even when there is no car or body, so the hook can't count on either.
  if (afterStep) afterStep();
}

void Audio::Awake() {
  engineSound = GetComponent<audio::AudioSource>();
  if (!engineSound) engineSound = gameObject().AddComponent<audio::AudioSource>();
  engineSound->loop = true;
}

void Audio::OnDisable() {
  if (engineSound) engineSound->volume = 0;
}

void Audio::Update() {
  vehicle::CarController* car = CarController();
  const vehicle::Engine* motor = car ? car->Engine() : nullptr;
  if (!engineSound || !motor) return;
  // At least 1, so equal idle and limiter revs don't divide by zero.
  const float span = std::max(1.0f, motor->maxEngineRPM - motor->minEngineRPM);
  const float revs = std::clamp((car->engineRPM - motor->minEngineRPM) / span, 0.0f, 1.0f);
  engineSound->pitch = minPitch + (maxPitch - minPitch) * revs;
  const float throttle = std::clamp(car->throttleInput, 0.0f, 1.0f);
  const float target = car->engineRunning ? idleVolume + (1 - idleVolume) * throttle : 0;
  // Capped at 1 so a long frame lands on the target instead of overshooting. At 8 per second, a
  // 0.02 s frame closes 16% of the gap.
  const float follow = std::min(1.0f, volumeResponse * engine::Time::deltaTime());
  engineSound->volume += (target - engineSound->volume) * follow;
}

void Particles::OnDisable() {
  pool_ = {};
  alive_ = 0;
  used_ = 0;
}

void Particles::Update() {
  vehicle::CarController* car = CarController();
  const float dt = engine::Time::deltaTime();
  // Ageing comes before emitting, so expired slots can be reused this frame and new puffs start
  // unmoved. It also runs without a car, letting old puffs die out.
  age(dt);
  if (!car) return;
  emitExhaust(*car, dt);
  emitSmoke(*car, dt);
}

void Particles::emitExhaust(const vehicle::CarController& car, float dt) {
  if (!car.engineRunning) return;
  const engine::Transform& body = car.transform();
  const float rate = exhaustRate * (1 + 2 * std::clamp(car.throttleInput, 0.0f, 1.0f));
  emit(exhaustDue_, rate, dt, body.TransformPoint(exhaustPosition),
       body.TransformDirection({0, 0.3f, -1.5f}));
}

void Particles::emitSmoke(vehicle::CarController& car, float dt) {
  const auto& wheels = car.AllWheelColliders();
  for (std::size_t i = 0; i < wheels.size() && i < smokeDue_.size(); ++i) {
    physics::WheelCollider* wheel = wheels[i] ? wheels[i]->wheelCollider() : nullptr;
    physics::WheelHit hit;
    if (!wheel || !wheel->GetGroundHit(hit) ||
        std::max(std::abs(hit.forwardSlip), std::abs(hit.sidewaysSlip)) < smokeSlip) {
      // Drops the gathered fraction, so each new slide starts counting from zero.
      smokeDue_[i] = 0;
      continue;
    }
    emit(smokeDue_[i], smokeRate, dt, hit.point, hit.normal * 0.8f);
  }
}

// From zero, a rate of 25 over 0.1 s gathers 2.5: two puffs now, 0.5 carried over.
void Particles::emit(float& due, float rate, float dt, math::Vector3 at, math::Vector3 velocity) {
  due += rate * dt;
  for (; due >= 1; due -= 1) {
    auto free =
        std::find_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.lifetime == 0; });
    if (free == pool_.end()) {
      // Forgets the backlog, or it would burst out once slots came free.
      due = 0;
      return;
    }
    *free = {at, velocity, 0, lifetime};
    ++alive_;
    used_ = std::max(used_, std::size_t(free - pool_.begin()) + 1);
  }
}

// Puffs drift, slow down in the air and vanish at the end of their life.
void Particles::age(float dt) {
  // Exponential decay slows puffs equally at any frame rate, to about 37% after half a second.
  const float drag = std::exp(-2 * dt);
  for (std::size_t i = 0; i < used_; ++i) {
    Particle& p = pool_[i];
    if (p.lifetime == 0) continue;
    p.age += dt;
    if (p.age >= p.lifetime) {
      p.lifetime = 0;
      --alive_;
      continue;
    }
    p.position += p.velocity * dt;
    p.velocity *= drag;
  }
  while (used_ > 0 && pool_[used_ - 1].lifetime == 0) --used_;
}

bool Lights::lowBeamHeadlightsOn() const {
  return CarController() && CarController()->lowBeamHeadlightsOn;
}
bool Lights::indicatorLeftOn() const {
  const vehicle::CarController* car = CarController();
  // The all-indicators flag lights both sides, whatever the single flags say.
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
  // The body is tested first: it is null whenever the car is, which guards the reads after it.
  boosting = body && car->boostInput > 0.5f && fillAmount > 0 && car->engineRunning;
  if (boosting) {
    body->AddForce(body->transform().forward() * (boostForce * car->boostInput));
    fillAmount = std::max(0.0f, fillAmount - consumption * dt);
  } else {
    fillAmount = std::min(1.0f, fillAmount + regeneration * dt);
  }
}

}  // namespace vehicle
