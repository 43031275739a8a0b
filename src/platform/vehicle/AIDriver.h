#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// Drives its car through the driver's inputs: toward the nearest live target when it has one,
// otherwise around the waypoints (the children of `waypointsContainer`, in order, looping),
// holding `targetSpeed` on the straights and slowing for turns. With nowhere to go it stops. A
// car that wants to move but stands still for `stuckSeconds` (against a wall, a parked car) backs
// off for `reverseSeconds`, steering the other way, and then drives on.
class AIDriver : public VehicleComponent {
 public:
  engine::Ref<engine::GameObject> waypointsContainer;
  int currentWaypointIndex = 0;
  float targetSpeed = 60;    // km/h
  float waypointRadius = 8;  // metres: a waypoint this close counts as passed
  // What the car chases; destroyed targets leave the list at the next physics step.
  std::vector<engine::Ref<engine::GameObject>> targets;
  // Metres: a chasing car slows as it closes on its target and stops this far short of it
  // (0: it drives into the target at `targetSpeed`).
  float followDistance = 0;
  float stuckSeconds = 1.5f;
  float reverseSeconds = 2;

  void FixedUpdate() override;
  bool recovering() const { return reversing_ > 0; }

 private:
  bool nearestTarget(math::Vector3 from, math::Vector3& out) const;
  float chaseSpeed(float distance) const;
  bool nextWaypoint(math::Vector3 from, math::Vector3& out);
  void drive(vehicle::CarController& car, math::Vector3 destination, float speed);

  float stuckFor_ = 0;
  float reversing_ = 0;
  float reverseSteer_ = 0;

  engine::Ref<engine::GameObject> reportedEmpty_;
};

}  // namespace vehicle
