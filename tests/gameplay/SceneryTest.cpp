/*
 * Checks small scenery components one at a time: sky swapping and turning, a cubemap's rotation
 * matrix, a spinning pickup, a billboard and the minimap's camera link. Each test builds its own
 * objects, advances a few frames and reads the result from the material, transform or renderer
 * that the component drives. Where something needed is absent, the component is expected to log a
 * message, and where a previous state is checked it stays as it was.
 */
#include <gtest/gtest.h>

#include "gameplay/Scenery.h"
#include "platform/engine/Log.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

using engine::Debug;
using engine::GameObject;
using engine::Time;
using math::Quaternion;
using math::Vector3;

namespace {

class SceneryTest : public testing_support::EngineFixture {};

TEST_F(SceneryTest, SkyChangerSwapsTheSceneSky) {
  render::Material world("open world"), ramp("mega ramp");
  auto* sky = GameObject::Create("sky")->AddComponent<changeSkyBox>();
  // Order matters: the open world sky is read from the first entry and the ramp sky from the
  // second.
  sky->skyboxes = {&world, &ramp};
  step();
  EXPECT_EQ(changeSkyBox::instance.get(), sky);
  sky->megaRampSkyBox();
  EXPECT_EQ(render::RenderSettings::skybox.get(), &ramp);
  sky->openWorldSkyBox();
  EXPECT_EQ(render::RenderSettings::skybox.get(), &world);
  // With the second entry gone the ramp call has nothing to show, so it must log and leave the
  // open world sky in place.
  sky->skyboxes.pop_back();
  sky->megaRampSkyBox();
  EXPECT_TRUE(Debug::contains("has no sky number 2"));
  EXPECT_EQ(render::RenderSettings::skybox.get(), &world);
}

TEST_F(SceneryTest, SkyTurnsWithGameTime) {
  render::Material sky("sky");
  render::RenderSettings::skybox = &sky;
  GameObject::Create("turner")->AddComponent<RotateSkybox>()->rotationSpeed = 3;
  runFor(2);
  // Two seconds at 3 degrees a second give 6; the tolerance absorbs the frame on which the run
  // ends. The next check is tight because it uses the actual game time.
  EXPECT_NEAR(sky.GetFloat("_Rotation"), 6, 0.1f);
  EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), Time::time() * 3);
}

TEST_F(SceneryTest, CubemapRotationSetsARotationMatrixAboutX) {
  render::SkyMaterial cubemap("cubemap");
  auto* o = GameObject::Create("reflection");
  o->AddComponent<render::Renderer>()->material = &cubemap;
  o->AddComponent<CubemapRotation>();
  step(2);
  math::Matrix4x4 m = cubemap.GetMatrix("_Rotation");
  Quaternion expected = Quaternion::Euler(1, 0, 0);
  // Three independent axes pin down the whole linear part of the matrix. The right axis must stay
  // put, while up and forward reveal the angle and its direction.
  for (Vector3 v : {Vector3::up(), Vector3::forward(), Vector3::right()}) {
    EXPECT_NEAR(Vector3::Distance(m.MultiplyVector(v), expected * v), 0, 1e-6f);
  }
  EXPECT_EQ(m.MultiplyPoint3x4({}), Vector3::zero()) << "no translation";
}

TEST_F(SceneryTest, CubemapRotationWithoutAMatrixMaterialSaysSo) {
  GameObject::Create("bare")->AddComponent<CubemapRotation>();
  step(2);
  EXPECT_TRUE(Debug::contains("needs a renderer whose material takes a rotation matrix"));
}

TEST_F(SceneryTest, PickupSpinsAboutTheVerticalAxis) {
  auto* pickup = GameObject::Create("coin");
  pickup->transform().setEulerAngles({10, 20, 0});
  pickup->AddComponent<Rotate>();
  step();
  runFor(0.5f);
  Vector3 angles = pickup->transform().eulerAngles();
  EXPECT_NEAR(angles.x, 10, 0.01f);
  // Half a second adds about 50 degrees, which is 100 a second, so the tolerance of 2 allows for
  // 0.02 s of frame timing. The tilt of 10 about x must survive the spin.
  EXPECT_NEAR(angles.y, 20 + 50, 2);
}

TEST_F(SceneryTest, BillboardFollowsTheMainCameraYawOnly) {
  auto* camera = GameObject::Create("camera");
  camera->tag = "MainCamera";
  camera->transform().setEulerAngles({30, 120, 0});
  auto* board = GameObject::Create("board");
  // Pitch and roll differ from the camera's 30 and 0, so copying the camera's whole rotation would
  // fail the x and z checks.
  board->transform().setEulerAngles({15, 0, 5});
  board->AddComponent<RotateToCamera>();
  step(2);
  Vector3 angles = board->transform().eulerAngles();
  EXPECT_NEAR(angles.x, 15, 0.01f);
  EXPECT_NEAR(angles.y, 120, 0.01f);
  EXPECT_NEAR(angles.z, 5, 0.01f);
}

TEST_F(SceneryTest, BillboardWithoutACameraLogsAndStays) {
  auto* board = GameObject::Create("board");
  board->AddComponent<RotateToCamera>();
  step(2);
  EXPECT_TRUE(Debug::contains(
      "Could not find Main Camra. Please add a Main Camera or set it manually for -Reflection "
      "Camera- gameobject."));
  EXPECT_EQ(board->transform().eulerAngles(), Vector3::zero());
}

TEST_F(SceneryTest, MinimapShowsThePlayersMapCameraEachTimeItIsEnabled) {
  auto* mapCamera = GameObject::Create("map camera")->AddComponent<render::Camera>();
  auto* renderer = GameObject::Create("minimap")->AddComponent<render::MinimapRenderer>();
  PlayerData* data = nullptr;
  {
    // Both references must be set before the component is enabled, which happens as the batch
    // closes; the check right after it runs without a step.
    engine::Batch batch;
    data = GameObject::Create("player data")->AddComponent<PlayerData>();
    data->ISCamEn = mapCamera;
    data->_CamProvider = renderer;
  }
  EXPECT_EQ(renderer->cameraToShow.get(), mapCamera);
  data->gameObject().SetActive(false);
  // Cleared while the component is disabled, so the camera can come back only through enabling it
  // again.
  renderer->cameraToShow = nullptr;
  data->gameObject().SetActive(true);
  EXPECT_EQ(renderer->cameraToShow.get(), mapCamera);
}

}  // namespace
