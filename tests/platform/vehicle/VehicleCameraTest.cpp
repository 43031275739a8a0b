/*
 * Puts one car under a vehicle camera and checks where the camera stands after a single step in
 * each of three modes.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/SceneRegistry.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using math::Vector3;

class VehicleCameraTest : public testing_support::EngineFixture {};

TEST_F(VehicleCameraTest, FollowsFromBehindSitsAtTheDriversEyesOrStaysForACinematicShot) {
  GameObject* carObject = GameObject::Create("Car");
  carObject->transform().setPosition({10, 0, 20});
  carObject->transform().setEulerAngles({0, 90, 0});  // facing +x
  auto* car = carObject->AddComponent<vehicle::CarController>();
  // Switched off, so the car stays where the test puts it.
  car->setEnabled(false);
  auto* camera = GameObject::Create("MOTX_Camera")->AddComponent<vehicle::VehicleCamera>();
  camera->cameraTarget = car;

  step();
  const Vector3 behind = camera->transform().position();
  // The car faces +x, so behind it means a smaller x; its own y is 0, so the height is TPSHeight
  // itself.
  EXPECT_NEAR(behind.x, 10 - camera->TPSDistance, 1e-3);
  EXPECT_NEAR(behind.y, camera->TPSHeight, 1e-3);

  camera->cameraMode = vehicle::VehicleCamera::kFirstPerson;
  step();
  const Vector3 seat = carObject->transform().TransformPoint(camera->driverEye);
  EXPECT_NEAR((camera->transform().position() - seat).magnitude(), 0, 1e-3);
  EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), {1, 0, 0}), 1, 1e-3)
      << "looking where the car goes";

  camera->cameraMode = 4;
  // The car jumps 40 units away, while seat still holds the point worked out before the jump.
  carObject->transform().setPosition({50, 0, 20});
  step();
  EXPECT_NEAR((camera->transform().position() - seat).magnitude(), 0, 1e-3) << "left in place";
}

}  // namespace
