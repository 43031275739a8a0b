#include "platform/vehicle/AIDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace vehicle {
namespace {

using math::Vector3;

// Below this share of the target speed the car would crawl through a hairpin.
constexpr float kSlowestTurnShare = 0.25f;
// km/h of speed error for full throttle or full brake.
constexpr float kPedalRange = 10;
// km/h of chase speed per metre beyond the follow distance.
constexpr float kChaseKmhPerMetre = 4;
// An automatic gearbox takes a held brake below about this speed as a wish to reverse.
constexpr float kCrawlKmh = 5;
// Wanting at least this speed while moving slower than kStuckKmh counts as stuck.
constexpr float kStuckWantKmh = 10;
constexpr float kStuckKmh = 2;

float flatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

float forwardKmh(CarController& car) {
  physics::Rigidbody* body = car.Rigid();
  return body ? Vector3::Dot(body->velocity(), car.transform().forward()) * 3.6f : 0;
}

void setPedals(CarController& car, float throttle, float brake) {
  // Rolling backwards gives a negative speed and so counts as crawling too. The brake then moves
  // to the handbrake, because CarController answers a held brake near standstill by switching to
  // reverse.
  bool crawling = forwardKmh(car) < kCrawlKmh;
  car.throttleInput_P = throttle;
  car.brakeInput_P = crawling ? 0 : brake;
  car.handbrakeInput_P = crawling ? brake : 0;
}

// Degrees from the car's nose to `destination`, positive to the right.
float bearing(CarController& car, Vector3 destination) {
  Vector3 local = car.transform().InverseTransformPoint(destination);
  return std::atan2(local.x, local.z) * math::kRad2Deg;
}

float steerToward(CarController& car, float angle) {
  Axle* front = car.FrontAxle();
  return std::clamp(angle / (front ? front->maxSteerAngle : 35), -1.0f, 1.0f);
}

void driveToward(CarController& car, Vector3 destination, float targetSpeed) {
  float angle = bearing(car, destination);
  car.steerInput_P = steerToward(car, angle);
  float turnShare = std::max(kSlowestTurnShare, 1 - std::fabs(angle) / 90);
  float error = targetSpeed * turnShare - car.speed;
  setPedals(car, std::clamp(error / kPedalRange, 0.0f, 1.0f),
            std::clamp(-error / kPedalRange, 0.0f, 1.0f));
}

}  // namespace

void AIDriver::FixedUpdate() {
  vehicle::CarController* car = CarController();
  if (!car) return;
  std::erase_if(targets, [](const engine::Ref<engine::GameObject>& t) { return !t; });
  Vector3 here = car->transform().position();
  Vector3 destination;
  if (nearestTarget(here, destination)) {
    drive(*car, destination, chaseSpeed(flatDistance(here, destination)));
    return;
  }
  if (nextWaypoint(here, destination)) {
    drive(*car, destination, targetSpeed);
    return;
  }
  stuckFor_ = reversing_ = 0;
  car->steerInput_P = 0;
  setPedals(*car, 0, 1);
}

void AIDriver::drive(vehicle::CarController& car, Vector3 destination, float speed) {
  const float dt = engine::Time::deltaTime();
  if (reversing_ <= 0) {
    const bool stalled = speed >= kStuckWantKmh && std::fabs(forwardKmh(car)) < kStuckKmh;
    stuckFor_ = stalled ? stuckFor_ + dt : 0;
    if (stuckFor_ < stuckSeconds) {
      driveToward(car, destination, speed);
      return;
    }
    stuckFor_ = 0;
    reversing_ = reverseSeconds;
    // The side is chosen once: the bearing swings through zero as the nose comes round.
    reverseSteer_ = bearing(car, destination) >= 0 ? -1.0f : 1.0f;
  }
  // Backing off: a held brake at a standstill is reverse, and full lock the other way swings the
  // nose toward the destination's side (the right when it is dead ahead).
  reversing_ -= dt;
  car.steerInput_P = reverseSteer_;
  car.throttleInput_P = 0;
  car.brakeInput_P = 1;
  car.handbrakeInput_P = 0;
}

bool AIDriver::nearestTarget(Vector3 from, Vector3& out) const {
  float best = -1;
  for (const auto& t : targets) {
    Vector3 at = t->transform().position();
    float d = flatDistance(from, at);
    if (best < 0 || d < best) {
      best = d;
      out = at;
    }
  }
  return best >= 0;
}

float AIDriver::chaseSpeed(float distance) const {
  if (followDistance <= 0) return targetSpeed;
  return std::clamp((distance - followDistance) * kChaseKmhPerMetre, 0.0f, targetSpeed);
}

bool AIDriver::nextWaypoint(Vector3 from, Vector3& out) {
  engine::GameObject* container = waypointsContainer.get();
  if (!container) return false;
  engine::Transform& route = container->transform();
  int count = route.childCount();
  if (count == 0) {
    // Remembering the container logs the error once instead of at every physics step.
    if (reportedEmpty_ != container) {
      engine::Debug::LogError("AIDriver: waypoint container \"" + container->name +
                              "\" has no waypoints");
      reportedEmpty_ = container;
    }
    return false;
  }
  // The index is public and the number of children can change, so it is brought into range before
  // GetChild uses it.
  currentWaypointIndex = std::clamp(currentWaypointIndex, 0, count - 1);
  if (flatDistance(from, route.GetChild(currentWaypointIndex)->position()) < waypointRadius) {
    currentWaypointIndex = (currentWaypointIndex + 1) % count;
  }
  out = route.GetChild(currentWaypointIndex)->position();
  return true;
}

}  // namespace vehicle
