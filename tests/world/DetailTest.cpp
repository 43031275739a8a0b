/*
 * Checks how scene detail follows the device's memory, and two small helpers: a camera limited to
 * a rate and a switch that shows an object. The memory size is set first, then the objects are
 * built and linked inside an engine::Batch, and the result is read once the batch has closed.
 * Quality settings are shared by the whole engine, so the order of building and checking matters.
 */
#include "world/Detail.h"

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using Level = DisableObjectsBasedOnMemory::QualityLevel;

namespace {

class DetailTest : public testing_support::EngineFixture {};

TEST_F(DetailTest, LevelByMemoryEdges) {
  // Each bound belongs to the lower level: 3072 is still Medium and 3073 is the first High.
  const struct {
    int megabytes;
    Level level;
  } cases[] = {{2048, Level::Low},  {2049, Level::Medium}, {3072, Level::Medium},
               {3073, Level::High}, {4096, Level::High},   {4097, Level::Ultra}};
  for (const auto& c : cases) {
    EXPECT_EQ(DisableObjectsBasedOnMemory::LevelFor(c.megabytes), c.level) << c.megabytes;
  }
}

// Plain pointers to what the checks read; the engine owns the objects.
struct Scene {
  DisableObjectsBasedOnMemory* detail;
  CullDistance* primary;
  render::Camera* secondary;
};

Scene build(int megabytes) {
  // Must come before the component is made, because the level is chosen from this value by the
  // time build() returns.
  engine::Application::setSystemMemorySize(megabytes);
  // Holds the new components back until every reference below is assigned. Without it the
  // component could start with its links still empty, the case AMissingReferenceChangesNothing
  // covers.
  engine::Batch batch;
  auto* d = GameObject::Create("Detail")->AddComponent<DisableObjectsBasedOnMemory>();
  d->trees = GameObject::Create("Trees");
  d->props = GameObject::Create("Props");
  d->lowQualityFallback = GameObject::Create("Fallback");
  d->terrain = GameObject::Create("Terrain")->AddComponent<render::Terrain>();
  d->directionalLight = GameObject::Create("Sun")->AddComponent<render::Light>();
  d->trafficSpawner = GameObject::Create("Traffic")->AddComponent<traffic::TrafficSpawner>();
  GameObject* eye = GameObject::Create("Eye");
  d->mainCamera = eye->AddComponent<render::Camera>();
  d->primaryCullDistance = eye->AddComponent<CullDistance>();
  d->secondaryCamera = GameObject::Create("Other")->AddComponent<render::Camera>();
  return {d, d->primaryCullDistance.get(), d->secondaryCamera.get()};
}

TEST_F(DetailTest, MediumAndHighOnEitherSideOf3072) {
  Scene medium = build(3072);
  EXPECT_FLOAT_EQ(medium.primary->groundRoad, 100);
  EXPECT_FLOAT_EQ(medium.primary->Motx_Vehicle_HittingObject, 50);
  EXPECT_FLOAT_EQ(medium.secondary->farClipPlane, 170);
  EXPECT_FALSE(medium.detail->trees->activeSelf());
  EXPECT_TRUE(medium.detail->lowQualityFallback->activeSelf());
  // Has to be read before the second build, which overwrites the shared shadow setting.
  EXPECT_EQ(render::QualitySettings::shadows(), render::QualitySettings::ShadowQuality::HardOnly);

  Scene high = build(3073);
  EXPECT_FLOAT_EQ(high.primary->groundRoad, 120);
  EXPECT_FLOAT_EQ(high.primary->BuildingHouse, 90);
  EXPECT_FLOAT_EQ(high.secondary->farClipPlane, 200);
  EXPECT_TRUE(high.detail->props->activeSelf());
  EXPECT_FALSE(high.detail->lowQualityFallback->activeSelf());
  EXPECT_FLOAT_EQ(high.detail->terrain->heightmapPixelError, 150);
  EXPECT_EQ(render::QualitySettings::shadows(), render::QualitySettings::ShadowQuality::All);
  step();  // the cull distances reach the camera when it starts
  EXPECT_FLOAT_EQ(high.detail->mainCamera->layerCullDistances[20], 90);
}

TEST_F(DetailTest, AMissingReferenceChangesNothing) {
  // 1024 MB falls in Low, far from the full detail, so a level applied in spite of the missing
  // links would show in the trees or the far plane.
  engine::Application::setSystemMemorySize(1024);
  DisableObjectsBasedOnMemory* d = nullptr;
  render::Camera* camera = nullptr;
  {
    engine::Batch batch;
    d = GameObject::Create("Detail")->AddComponent<DisableObjectsBasedOnMemory>();
    d->trees = GameObject::Create("Trees");
    camera = GameObject::Create("Eye")->AddComponent<render::Camera>();
    d->mainCamera = camera;
  }
  EXPECT_TRUE(engine::Debug::contains("One or more component references are not assigned."));
  EXPECT_TRUE(d->trees->activeSelf());
  EXPECT_FLOAT_EQ(camera->farClipPlane, 1000);
}

TEST_F(DetailTest, ReflectionCameraRendersAtItsRate) {
  GameObject* o = GameObject::Create("Reflection");
  o->AddComponent<render::Camera>();
  auto* limiter = o->AddComponent<ReflectionCamLimiter>();
  limiter->FPS = 5;
  // Five renders a second for 2 s make 10; the tolerance of one allows for where the first render
  // falls.
  runFor(2.0f);
  EXPECT_NEAR(limiter->renders(), 10, 1);
}

TEST_F(DetailTest, DataEnableShowsItsEnvironment) {
  GameObject* env = GameObject::Create("Env");
  env->SetActive(false);
  {
    // The link must be in place before the component starts. No frame is run afterwards, so the
    // object has to be shown by the time the batch closes.
    engine::Batch batch;
    GameObject::Create("Switch")->AddComponent<DataEnable>()->env = env;
  }
  EXPECT_TRUE(env->activeSelf());
}

}  // namespace
