#include "world/PursuitUnits.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

using math::Quaternion;
using math::Vector3;

namespace {

// A critically damped spring towards `target`, with no speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
  // The shorter way round.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float sign = dot < 0 ? -1.0f : 1.0f;
  Quaternion mixed{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                   a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t};
  return mixed.normalized();
}

}  // namespace

// Only the target's right axis's x and forward axis's x and z enter the goal point, so the
// helicopter's side offset follows the target's heading only partly.
void HeliChase::FixedUpdate() {
  if (!ChaseTarget) return;
  const float t = engine::Time::deltaTime();
  const engine::Transform& target = ChaseTarget->transform();
  const Vector3 p = target.position(), r = target.right(), f = target.forward();
  currentYPosition =
      SmoothDamp(currentYPosition, p.y + upwardDistance, yPositionVelocity, yPositionSmoothTime, t);
  const float bob = hoverAmplitude * std::sin(engine::Time::time() * hoverFrequency);
  Vector3 goal{p.x + r.x * distanceFromPlayer, currentYPosition + bob, p.z + f.z * forwardDistance};
  if (front) goal.x -= f.x * forwardDistance;
  engine::Transform& self = transform();
  self.setPosition(Vector3::Lerp(self.position(), goal, std::clamp(followSpeed * t, 0.0f, 1.0f)));
  const Quaternion heading = Quaternion::Euler(0, target.rotation().eulerAngles().y, 0);
  self.setRotation(Nlerp(self.rotation(), heading, std::clamp(rotationSpeed * t, 0.0f, 1.0f)));
}
