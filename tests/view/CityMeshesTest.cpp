#include "CityMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Axles.h"
#include "support/EngineFixture.h"
#include "vehicles/CarSwitching.h"

namespace {

using view::Area;
using view::FindRoads;
using view::Road;

// Pavements 4 m wide either side of a 20 m road along z from 10 to 300, and the same south of
// the junction at the centre.
const Area kWestNorth{-12, 155, 4, 290}, kEastNorth{12, 155, 4, 290};
const Area kWestSouth{-12, -155, 4, 290}, kEastSouth{12, -155, 4, 290};

std::string describe(const std::vector<Road>& roads) {
  std::string out;
  for (const Road& r : roads) {
    out += (r.alongZ ? "z " : "x ") + std::to_string(r.centre) + " ±" +
           std::to_string(r.halfWidth) + " " + std::to_string(r.from) + ".." +
           std::to_string(r.to) + "; ";
  }
  return out;
}

TEST(FindRoadsTest, ARoadIsTheGapBetweenPavementsSideBySide) {
  struct Case {
    const char* what;
    std::vector<Area> pavements;
    std::vector<Road> roads;
  };
  const Case cases[] = {
      {"a pair", {kWestNorth, kEastNorth}, {{true, 0, 10, 10, 300}}},
      {"the same road either side of a junction is one",
       {kWestNorth, kEastNorth, kWestSouth, kEastSouth},
       {{true, 0, 10, -300, 300}}},
      {"a pair along x", {{155, -12, 290, 4}, {155, 12, 290, 4}}, {{false, 0, 10, 10, 300}}},
      {"pavements over different stretches face no road", {kWestNorth, {12, 100, 4, 180}}, {}},
      {"a pavement in the middle makes two roads, not one over it",
       {kWestNorth, {0, 155, 2, 290}, kEastNorth},
       {{true, -5.5f, 4.5f, 10, 300}, {true, 5.5f, 4.5f, 10, 300}}},
      {"a gap wider than a road is open ground", {{-40, 155, 4, 290}, {40, 155, 4, 290}}, {}},
      {"one pavement alone", {kWestNorth}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Road> found = FindRoads(c.pavements);
    ASSERT_EQ(found.size(), c.roads.size()) << c.what << ": " << describe(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].alongZ, c.roads[i].alongZ) << c.what;
      EXPECT_NEAR(found[i].centre, c.roads[i].centre, 1e-3) << c.what;
      EXPECT_NEAR(found[i].halfWidth, c.roads[i].halfWidth, 1e-3) << c.what;
      EXPECT_NEAR(found[i].from, c.roads[i].from, 1e-3) << c.what;
      EXPECT_NEAR(found[i].to, c.roads[i].to, 1e-3) << c.what;
    }
  }
}

class CityCarsTest : public testing_support::EngineFixture {
 protected:
  // Frames of 1/60 s until one ends between a third and two thirds into a physics step that
  // follows another, tracking the poses as the window does.
  static void stepToMidStep(view::Poses& poses) {
    const long first = engine::Time::fixedStepCount();
    do {
      step();
      poses.Track();
    } while (engine::Time::fixedStepCount() < first + 2 ||
             engine::Time::fixedStepFraction() < 0.33f ||
             engine::Time::fixedStepFraction() > 0.67f);
  }
};

// Physics steps 50 times a second, the window draws 60: a moving, turning body is drawn between
// its last two physics poses by the frame's share of the next step, a point on it with it.
TEST_F(CityCarsTest, AMovingBodyIsDrawnBetweenItsLastTwoSteps) {
  auto* body = engine::GameObject::Create("Crate")->AddComponent<physics::Rigidbody>();
  body->useGravity = false;
  body->setVelocity({10, 0, 0});
  body->setAngularVelocity({0, 1, 0});
  view::Poses poses;
  stepToMidStep(poses);
  const engine::Transform& t = body->transform();
  const math::Vector3 now = t.position(), ahead = t.TransformPoint({0, 0, 2});
  const math::Quaternion turned = t.rotation();
  const float f = engine::Time::fixedStepFraction();

  const view::Pose centre = poses.Drawn(body, now, turned);
  const math::Vector3 last = now - math::Vector3{10, 0, 0} * engine::Time::fixedDeltaTime();
  EXPECT_NEAR(centre.position.x, last.x + (now.x - last.x) * f, 1e-3f);
  EXPECT_LT(math::Quaternion::Angle(centre.rotation, turned), 1.0f) << "turned too little";
  EXPECT_GT(math::Quaternion::Angle(centre.rotation, turned), 0.2f) << "drawn at the last step";
  const view::Pose point = poses.Drawn(body, ahead, turned);
  EXPECT_NEAR((point.position - centre.position).magnitude(), 2, 1e-3f);
  EXPECT_NEAR(math::Vector3::Distance(point.position - centre.position,
                                      centre.rotation * math::Vector3{0, 0, 2}),
              0, 1e-3f);

  // What no tracked body carries is drawn where it is.
  const view::Pose still = poses.Drawn(nullptr, ahead, turned);
  EXPECT_EQ(still.position.x, ahead.x);
}

// The car the player drives, its body and wheels, is drawn where the poses put it, not at its
// last physics step.
TEST_F(CityCarsTest, ADrivenCarIsDrawnAtItsInterpolatedPose) {
  engine::GameObject* car =
      engine::Instantiate(*content::StockCarTemplate("Hatchback"), math::Vector3{0, 50, 0},
                          math::Quaternion::identity());
  auto* body = car->GetComponent<physics::Rigidbody>();
  ASSERT_NE(body, nullptr);
  body->useGravity = false;
  body->setVelocity({0, 0, 20});
  view::Poses poses;
  stepToMidStep(poses);
  const math::Vector3 at = body->transform().position();
  const float behind = at.z - poses.Drawn(body, at, math::Quaternion::identity()).position.z;
  ASSERT_GT(behind, 0.05f);

  auto meanZ = [](const view::MeshBuilder& m) {
    double sum = 0;
    for (const view::Vertex& v : m.vertices()) sum += v.z;
    return sum / static_cast<double>(m.vertices().size());
  };
  view::MeshBuilder last, drawn;
  view::BuildCars(last, view::Poses{});
  view::BuildCars(drawn, poses);
  ASSERT_EQ(last.vertices().size(), drawn.vertices().size());
  EXPECT_NEAR(meanZ(last) - meanZ(drawn), behind, 0.01);
}

// The drawn wheel turns with the wheel model the car steers, not with the wheel's own mount.
TEST_F(CityCarsTest, ADrawnWheelFollowsItsSteeredModel) {
  engine::GameObject* car =
      engine::Instantiate(*content::StockCarTemplate("Hatchback"), math::Vector3{0, 0, 0},
                          math::Quaternion::identity());
  step();
  vehicle::WheelCollider* wheel = car->GetComponentsInChildren<vehicle::WheelCollider>().at(0);
  engine::Transform& model = wheel->wheelModel->transform();
  model.setLocalRotation(math::Quaternion::Euler(0, 30, 0));
  const math::Vector3 axle = model.rotation() * math::Vector3::right(), at = model.position();

  view::MeshBuilder mesh;
  view::BuildCars(mesh, view::Poses{});
  int faces = 0;
  for (const view::Vertex& v : mesh.vertices()) {
    const math::Vector3 p{v.x, v.y, v.z}, n{v.nx, v.ny, v.nz};
    faces += (p - at).magnitude() < 0.5f && std::abs(math::Vector3::Dot(n, axle)) > 0.99f;
  }
  EXPECT_GT(faces, 0) << "no wheel face turned 30 degrees at the wheel";
}

// A parked car (a body box beside the marker of the car to drive) is drawn as a car on wheels
// that stand on the ground, and not also as a block of the city.
TEST_F(CityCarsTest, AParkedCarIsDrawnAsACarNotAsABlock) {
  engine::GameObject* root = engine::GameObject::Create("ParkedVan");
  engine::GameObject* body = engine::GameObject::Create("Body", root);
  body->transform().setLocalPosition({0, 0.8f, 0});
  auto* box = body->AddComponent<physics::BoxCollider>();
  box->setSize({1.8f, 1.2f, 4.2f});
  engine::GameObject* marker = engine::GameObject::Create("Marker", root);
  marker->AddComponent<carEngineEnable>();
  marker->SetActive(false);
  step();

  EXPECT_TRUE(view::DrawnByCity(*box));
  view::MeshBuilder city, cars;
  view::BuildCity(city);
  EXPECT_TRUE(city.vertices().empty());
  view::BuildCars(cars, view::Poses{});
  float lowest = 10;
  for (const view::Vertex& v : cars.vertices()) lowest = std::min(lowest, v.y);
  EXPECT_NEAR(lowest, 0, 0.02f) << "the wheels do not reach the ground";
}

// The chase view trails the game's camera: it starts where the camera is, closes most of a small
// move within a fraction of a second, and takes a jump (a restart, another camera) at once.
TEST(CameraFollowTest, TrailsASmallMoveAndTakesAJumpAtOnce) {
  using math::Quaternion;
  using math::Vector3;
  view::CameraFollow follow;
  const Quaternion ahead = Quaternion::identity();
  EXPECT_EQ(follow.Follow({{0, 2, 0}, ahead}, 1 / 60.0f).position.x, 0);

  const view::Pose moved = follow.Follow({{1, 2, 0}, ahead}, 1 / 60.0f);
  EXPECT_GT(moved.position.x, 0.1f);
  EXPECT_LT(moved.position.x, 0.3f) << "a frame closes a part of the way, not all of it";
  view::Pose settled = moved;
  for (int frame = 0; frame < 30; ++frame) settled = follow.Follow({{1, 2, 0}, ahead}, 1 / 60.0f);
  EXPECT_NEAR(settled.position.x, 1, 0.01f);

  const view::Pose turned = follow.Follow({{1, 2, 0}, Quaternion::Euler(0, 30, 0)}, 1 / 60.0f);
  const float angle = Quaternion::Angle(ahead, turned.rotation);
  EXPECT_GT(angle, 1);
  EXPECT_LT(angle, 10);

  const view::Pose jumped = follow.Follow({{200, 2, 0}, ahead}, 1 / 60.0f);
  EXPECT_EQ(jumped.position.x, 200);
  follow.Reset();
  EXPECT_EQ(follow.Follow({{-5, 2, 0}, ahead}, 1 / 60.0f).position.x, -5);
}

}  // namespace
