/*
 * Lets an AI-driven hatchback loose on the test ground and judges it by where it goes. SetUp
 * builds the car from a template that carries the driver, then each test gives that driver a route
 * or targets and runs the simulation in short slices, sampling position and speed. Distances
 * ignore height, and the limits are loose because the exact path is not the point.
 */
#include "platform/vehicle/AIDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

float flatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

class AIDriverTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    content::BuildTestGround();
    // The driver goes on a copy of the hatchback template, before spawning, so that the spawned
    // car comes with a driver among its children for the lookup below.
    GameObject* tpl = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), "AIHatchback");
    GameObject::Create("AI", tpl)->AddComponent<vehicle::AIDriver>();
    car = vehicle::VehicleSpawner::SpawnVehicle(*tpl, {0, 0.3f, -150}, {}, false, true, true);
    ai = car->gameObject().GetComponentInChildren<vehicle::AIDriver>();
  }

  static GameObject* marker(const char* name, Vector3 at, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setPosition(at);
    return o;
  }
  Vector3 carAt() const { return car->transform().position(); }
  // Closest the car comes to `point` within `seconds`.
  float closestApproach(Vector3 point, float seconds) {
    // The starting distance counts too, so zero seconds returns the present gap. Calling this
    // advances the simulation, and passes between the 0.1 s samples are not seen.
    float best = flatDistance(carAt(), point);
    for (float t = 0; t < seconds; t += 0.1f) {
      runFor(0.1f);
      best = std::min(best, flatDistance(carAt(), point));
    }
    return best;
  }

  vehicle::CarController* car = nullptr;
  vehicle::AIDriver* ai = nullptr;
};

TEST_F(AIDriverTest, FollowsASquareOfWaypointsInOrderAndLoops) {
  const std::vector<Vector3> corners{{0, 0, -100}, {50, 0, -100}, {50, 0, -180}, {0, 0, -180}};
  GameObject* route = GameObject::Create("Route");
  for (Vector3 c : corners) marker("Waypoint", c, route);
  ai->waypointsContainer = route;
  ai->targetSpeed = 40;

  std::vector<int> visits;
  for (int i = 0; i < 1200 && visits.size() < 5; ++i) {  // at most two minutes
    runFor(0.1f);
    for (int w = 0; w < int(corners.size()); ++w) {
      // A corner counts once per visit, however long the car lingers near it. The corners are at
      // least 50 m apart, so one sample cannot be within 10 m of two.
      if (flatDistance(carAt(), corners[w]) < 10 && (visits.empty() || visits.back() != w)) {
        visits.push_back(w);
      }
    }
  }
  // The fifth visit, back at corner 0, is what proves the loop.
  EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_GT(car->speed, 10);  // still driving the loop
}

TEST_F(AIDriverTest, ChasesTheNearestLiveTargetAndDropsDestroyedOnes) {
  // From the start at (0, -150) this one is about 36 m away and the other about 108 m.
  GameObject* near = marker("Near", {30, 0, -130});
  GameObject* far = marker("Far", {-60, 0, -60});
  ai->targets = {near, far};
  EXPECT_LT(closestApproach(near->transform().position(), 15), 4);

  engine::Destroy(near);
  // The driver needs to run after the destruction to drop the dead target from its list.
  runFor(0.1f);
  ASSERT_EQ(ai->targets.size(), 1u);
  EXPECT_EQ(ai->targets.front().get(), far);
  EXPECT_LT(closestApproach(far->transform().position(), 20), 4);
}

TEST_F(AIDriverTest, WithNowhereToGoItStopsAndAnEmptyRouteIsReportedOnce) {
  ai->waypointsContainer = GameObject::Create("EmptyRoute");
  // Starts with the throttle on, so the car stays still only if the driver takes it off.
  car->throttleInput_P = 1;
  runFor(3);
  EXPECT_LT(car->speed, 1);
  EXPECT_EQ(car->direction, 1);  // held still, not reversing
  auto reports = std::count_if(
      engine::Debug::history().begin(), engine::Debug::history().end(),
      [](const engine::LogLine& l) { return l.text.find("has no waypoints") != l.text.npos; });
  EXPECT_EQ(reports, 1);
}

}  // namespace

// With a follow distance the chaser closes on a standing target and stops short of it.
TEST_F(AIDriverTest, AChaserWithAFollowDistanceStopsShortOfItsTarget) {
  GameObject* quarry = marker("Quarry", {0, 0, -100});
  ai->targets = {quarry};
  ai->followDistance = 8;
  runFor(15);
  const float gap = flatDistance(carAt(), quarry->transform().position());
  EXPECT_GT(gap, 5);
  EXPECT_LT(gap, 14);
  EXPECT_LT(car->speed, 2);
}

// Without backing off, a chaser that runs into a wall stays pinned against it.
TEST_F(AIDriverTest, AChaserStuckAgainstAWallBacksOffAndGetsRoundIt) {
  GameObject* wall = marker("Wall", {0, 1, -138});
  // The straight line to the quarry meets the wall's depth at x = 12 * 12 / 45 = 3.2, well inside
  // its 16 m width, so driving directly at the target hits it.
  wall->AddComponent<physics::BoxCollider>()->setSize({16, 2, 1});
  GameObject* quarry = marker("Quarry", {12, 0, -105});
  ai->targets = {quarry};
  ai->targetSpeed = 40;
  bool backedOff = false;
  float best = flatDistance(carAt(), quarry->transform().position());
  for (float t = 0; t < 40 && best > 5; t += 0.1f) {
    runFor(0.1f);
    // Latched, because recovery is a passing state that may be over by the time the loop ends.
    backedOff = backedOff || ai->recovering();
    best = std::min(best, flatDistance(carAt(), quarry->transform().position()));
  }
  EXPECT_TRUE(backedOff);
  EXPECT_LT(best, 5);
}
