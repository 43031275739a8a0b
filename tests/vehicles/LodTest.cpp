#include "vehicles/Lod.h"

#include <gtest/gtest.h>

#include "content/vehicles/VehicleContent.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "support/VehicleFixture.h"

using engine::Batch;
using engine::GameObject;

namespace {

// A car with every part the level of detail switches, its controller off, and a main camera.
struct TestCar {
  vehicle::CarController* car;
  MOTX_Lod* lod;
  vehicle::WheelCollider* wheel;
  vehicle::Lights* lights;
  vehicle::Audio* audio;
  vehicle::Particles* particles;
  vehicle::Stability* stability;
};

template <class T>
T* part(GameObject* root, const char* name) {
  return GameObject::Create(name, root)->AddComponent<T>();
}

TestCar makeCar() {
  TestCar t{};
  Batch batch;
  GameObject* root = GameObject::Create("Car");
  t.wheel = part<vehicle::WheelCollider>(root, "Wheel");
  t.lights = part<vehicle::Lights>(root, "Lights");
  t.audio = part<vehicle::Audio>(root, "Audio");
  t.particles = part<vehicle::Particles>(root, "Particles");
  t.stability = part<vehicle::Stability>(root, "Stability");
  part<vehicle::AeroDynamics>(root, "Aero");
  part<vehicle::Damage>(root, "Damage");
  t.lod = part<MOTX_Lod>(root, "LOD");
  t.car = root->AddComponent<vehicle::CarController>();
  return t;
}

render::Camera* mainCameraAt(float z) {
  GameObject* o = GameObject::Create("Main Camera");
  o->tag = "MainCamera";
  o->transform().setPosition({0, 0, z});
  return o->AddComponent<render::Camera>();
}

class LodTest : public testing_support::VehicleFixture {};

TEST_F(LodTest, BordersScaleWithTheFactor) {
  struct Case {
    float factor, distance;
    int level;
  };
  for (Case c : {Case{0.1f, 24.9f, 0},
                 {0.1f, 25, 1},
                 {0.1f, 30, 2},
                 {0.1f, 37.4f, 2},
                 {0.1f, 37.5f, 3},
                 {0, 25, 1},
                 {1, 74.9f, 0},
                 {1, 75, 1},
                 {1, 90, 2},
                 {1, 112.5f, 3},
                 {2, 112.4f, 2},
                 {0.8f, 63.8f, 0},
                 {0.8f, 64, 1},
                 {0.8f, 95.7f, 2},
                 {0.8f, 95.9f, 3}}) {
    EXPECT_EQ(MOTX_Lod::LevelAt(c.distance, c.factor), c.level)
        << "factor " << c.factor << " at " << c.distance << " m";
  }
}

TEST_F(LodTest, EachLevelSwitchesItsParts) {
  TestCar t = makeCar();
  render::Camera* camera = mainCameraAt(0);
  t.lod->lodFactor = 1;  // borders at 75, 90, 112.5 m
  struct Case {
    float z;
    int level;
    bool details, audio;
  };
  for (Case c : {Case{200, 3, false, false}, Case{80, 1, false, true}, Case{100, 2, false, false},
                 Case{10, 0, true, true}}) {
    camera->transform().setPosition({0, 0, c.z});
    step();
    EXPECT_EQ(t.lod->currentLODLevel, c.level) << c.z;
    EXPECT_EQ(t.wheel->alignWheels, c.details) << c.z;
    EXPECT_EQ(t.wheel->drawSkidmarks, c.details) << c.z;
    EXPECT_EQ(t.lights->enabled(), c.details) << c.z;
    EXPECT_EQ(t.particles->enabled(), c.details) << c.z;
    EXPECT_EQ(t.stability->enabled(), c.details) << c.z;
    EXPECT_EQ(t.audio->enabled(), c.audio) << c.z;
  }
}

TEST_F(LodTest, WithoutAMainCameraACarStaysAtLevelZero) {
  TestCar t = makeCar();
  step(2);
  EXPECT_EQ(t.lod->currentLODLevel, 0);
  EXPECT_TRUE(t.particles->enabled());
}

// The latest forced level is 2, not 3, and a forced level is applied again every frame.
TEST_F(LodTest, ForcedLevelsHoldEveryFrame) {
  TestCar t = makeCar();
  mainCameraAt(0);
  t.lod->forceToLatestLevel = true;
  step();
  EXPECT_EQ(t.lod->currentLODLevel, 2);
  EXPECT_FALSE(t.audio->enabled());
  t.audio->setEnabled(true);
  step();
  EXPECT_FALSE(t.audio->enabled());

  t.lod->forceToFirstLevel = true;  // wins over the latest
  t.car->transform().setPosition({0, 0, 500});
  step();
  EXPECT_EQ(t.lod->currentLODLevel, 0);
  EXPECT_TRUE(t.audio->enabled());
  EXPECT_TRUE(t.particles->enabled());
}

TEST_F(LodTest, ReloadGoesBackToLevelZero) {
  TestCar t = makeCar();
  mainCameraAt(500);
  step();
  EXPECT_EQ(t.lod->currentLODLevel, 3);
  t.lod->Reload();
  EXPECT_EQ(t.lod->currentLODLevel, 0);
  EXPECT_TRUE(t.lights->enabled());
}

// What a car's effects did over a second of sliding sideways with the throttle down.
struct EffectsWork {
  int skidQuads = 0;
  int particles = 0;
  float pitch = 0, volume = 0;
  math::Vector3 wheelModelAt;
};

EffectsWork slideSideways(vehicle::CarController& car, int frames = 60) {
  content::HoldInputs(car, {.throttleInput = 1});
  for (int frame = 0; frame < frames; ++frame) {
    const float fall = car.Rigid()->velocity().y;
    car.Rigid()->setVelocity(car.transform().right() * 12 + math::Vector3::up() * fall);
    engine::Engine::get().Step();
  }
  EffectsWork work;
  for (const auto& wheel : car.AllWheelColliders()) work.skidQuads += wheel->skidmarks.count();
  work.particles = car.Particles()->alive();
  work.pitch = car.Audio()->engineSound->pitch;
  work.volume = car.Audio()->engineSound->volume;
  work.wheelModelAt = car.AllWheelColliders()[0]->wheelModel->transform().localPosition();
  return work;
}

// A near car sliding lays skid marks, smokes, rolls its wheel models onto the suspension and
// sounds its engine; the same slide far from the camera runs none of that, and a car the camera
// leaves behind stops it.
TEST_F(LodTest, AFarCarsSkidMarksParticlesAndEngineSoundDoNoWork) {
  content::BuildTestGround();
  mainCameraAt(-8);
  vehicle::CarController* near = content::SpawnPlayerCar("Hatchback", {0, 0.3f, 0});
  vehicle::CarController* far = content::SpawnPlayerCar("Hatchback", {0, 0.3f, 1000});
  runFor(1);  // settled on the springs, the far car at level 3 since its first frame
  ASSERT_EQ(dynamic_cast<MOTX_Lod*>(far->LOD())->currentLODLevel, 3);
  ASSERT_EQ(dynamic_cast<MOTX_Lod*>(near->LOD())->currentLODLevel, 0);
  const EffectsWork before = slideSideways(*far, 0);

  const EffectsWork n = slideSideways(*near), f = slideSideways(*far);
  EXPECT_GT(n.skidQuads, 4);
  EXPECT_GT(n.particles, 0);
  EXPECT_GT(n.pitch, near->Audio()->minPitch);
  EXPECT_NE(n.wheelModelAt, math::Vector3::zero());

  EXPECT_EQ(f.skidQuads, 0);
  EXPECT_EQ(f.particles, 0);
  EXPECT_EQ(f.pitch, before.pitch);
  EXPECT_EQ(f.volume, before.volume);
  EXPECT_EQ(f.wheelModelAt, before.wheelModelAt);

  // Left behind mid-slide, the near car's smoke goes and its engine falls silent.
  render::Camera::main()->transform().setPosition({0, 0, 2000});
  step();
  EXPECT_EQ(near->Particles()->alive(), 0);
  EXPECT_EQ(near->Audio()->engineSound->volume, 0);
}

TEST_F(LodTest, TheHubFindsAndInitialisesIt) {
  TestCar t = makeCar();
  EXPECT_EQ(t.car->LOD(), t.lod);
  EXPECT_EQ(t.lod->CarController(), t.car);
  ASSERT_EQ(t.lod->wheelColliders.size(), 1u);
  EXPECT_EQ(t.lod->audios.get(), t.audio);
}

}  // namespace
