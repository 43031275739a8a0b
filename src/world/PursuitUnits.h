#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// The police helicopter: it flies beside its target, or ahead of it, at a smoothed height with
// a hover bob, turned to the target's heading.
class HeliChase : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ChaseTarget;
  bool front = false;  // ahead of the target rather than beside it
  float followSpeed = 5;
  float forwardDistance = 2;
  float distanceFromPlayer = 2;
  float upwardDistance = 1;
  float rotationSpeed = 5;
  float hoverAmplitude = 0.5f;
  float hoverFrequency = 1;  // radians per second
  float yPositionSmoothTime = 0.3f;

  void FixedUpdate() override;

 private:
  float currentYPosition = 0;
  float yPositionVelocity = 0;
};
