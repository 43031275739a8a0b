/*
 * Checks how a MOTX_RES2 rig picks one of its engine sounds by the camera view and copies the
 * car's state into it, and how a crackle component reacts to that sound. Tests set fields on the
 * car or camera, step a frame and read the sound's fields. The first frame only chooses a sound;
 * feeding starts with the next one, so most tests step once before they check values. The crackle
 * fixture adds its component below the exterior sound and reuses the same car.
 */
#include "audio/EngineSoundBridge.h"

#include <gtest/gtest.h>

#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/Drivetrain.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

// A car whose running state the test sets by hand (its controller does not step), with the
// package's own engine sound, a rig of an exterior and an interior engine sound and the camera
// the rig finds by name.
class EngineSoundBridgeTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GameObject* root = GameObject::Create("Car");
    GameObject::Create("Engine", root)->AddComponent<vehicle::Engine>()->maxEngineRPM = 6000;
    GameObject::Create("PackageSound", root)->AddComponent<vehicle::Audio>();
    car = root->AddComponent<vehicle::CarController>();
    car->setEnabled(false);
    car->maximumSpeed = 180;
    car->engineRPM = 3000;
    camera = GameObject::Create("MOTX_Camera")->AddComponent<vehicle::VehicleCamera>();
    GameObject* audio = GameObject::Create("Audio", root);
    GameObject* rigObject = GameObject::Create("EngineSounds", audio);
    rig = rigObject->AddComponent<MOTX_RES2>();
    // The exterior sound is the first child and the interior one the second; the tests expect them
    // as choices 0 and 1.
    exterior = GameObject::Create("Exterior", rigObject)->AddComponent<audio::EngineSound>();
    interior = GameObject::Create("Interior", rigObject)->AddComponent<audio::EngineSound>();
  }

  vehicle::CarController* car = nullptr;
  vehicle::VehicleCamera* camera = nullptr;
  MOTX_RES2* rig = nullptr;
  audio::EngineSound* exterior = nullptr;
  audio::EngineSound* interior = nullptr;
};

TEST_F(EngineSoundBridgeTest, ChoosesTheExteriorSoundAfterItsFirstFrameAndFeedsItTheCar) {
  // Before the first frame the value is 2, which is neither of the two sounds.
  EXPECT_EQ(rig->currentActivePrefab, 2);
  step();
  EXPECT_EQ(rig->currentActivePrefab, 0);
  EXPECT_FLOAT_EQ(exterior->maxRPMLimit, 6000);
  EXPECT_FLOAT_EQ(exterior->carMaxSpeed, 250) << "the first frame feeds nothing yet";
  EXPECT_FALSE(interior->gameObject().activeSelf());

  // The sound gets the speed without its sign, so -12 arrives as 12.
  car->speed = -12;
  car->shiftingNow = true;
  step();
  EXPECT_FLOAT_EQ(exterior->carMaxSpeed, 180);
  EXPECT_FLOAT_EQ(exterior->engineCurrentRPM, 3000);
  EXPECT_FLOAT_EQ(exterior->carCurrentSpeed, 12);
  EXPECT_TRUE(exterior->isShifting);

  // The car's engineRPM stays at 3000, so the 0 below can come only from the engine being off.
  car->engineRunning = false;
  step();
  EXPECT_FLOAT_EQ(exterior->engineCurrentRPM, 0) << "a stopped engine is silent";
}

TEST_F(EngineSoundBridgeTest, TheRigSilencesTheCarsOwnEngineSound) {
  vehicle::Audio* own = car->Audio();
  ASSERT_TRUE(own && own->engineSound);
  // Taken before the step, because the rig clears the reference and the source could not be
  // checked through it afterwards.
  audio::AudioSource* source = own->engineSound.get();
  step();
  EXPECT_FALSE(own->engineSound) << "the package's sound would play beside the rig's";
  EXPECT_FALSE(source->enabled());
}

// The pedal as the sound hears it is the car's throttle times its direction.
TEST_F(EngineSoundBridgeTest, TheGasAndReversingFollowThePedalAndTheDirection) {
  struct Case {
    const char* what;
    float throttle;
    int direction;
    bool shifting;
    bool reverseGear;
    bool gas;
    bool reversing;
  };
  // A pedal at 0.5 counts as gas and one at 0.005 does not, and shifting cuts the gas in both
  // directions. Reversing ignores pedal and shifting: it needs direction -1 and a sound with its
  // reverse gear enabled.
  const Case cases[] = {
      {"forward on the gas", 0.5f, 1, false, true, true, false},
      {"forward while shifting", 0.5f, 1, true, true, false, false},
      {"forward, pedal all but released", 0.005f, 1, false, true, false, false},
      {"reversing on the gas", 0.5f, -1, false, true, true, true},
      {"reversing, no reverse whine", 0.5f, -1, false, false, true, false},
      {"reversing, pedal all but released", 0.005f, -1, false, true, false, true},
      {"reversing while shifting", 0.5f, -1, true, true, false, true},
  };
  step();
  for (const Case& c : cases) {
    // Both flags start out wrong, so a case passes only if the rig really writes them in this
    // frame.
    exterior->gasPedalPressing = !c.gas;
    exterior->isReversing = !c.reversing;
    exterior->enableReverseGear = c.reverseGear;
    car->throttleInput = c.throttle;
    car->direction = c.direction;
    car->shiftingNow = c.shifting;
    step();
    EXPECT_EQ(exterior->gasPedalPressing, c.gas) << c.what;
    EXPECT_EQ(exterior->isReversing, c.reversing) << c.what;
  }
}

TEST_F(EngineSoundBridgeTest, AFirstPersonCameraSwapsToTheInteriorSoundInThatFrame) {
  step();
  camera->cameraMode = MOTX_RES2::kFirstPersonView;
  step();
  EXPECT_EQ(rig->currentActivePrefab, 1);
  EXPECT_TRUE(interior->gameObject().activeSelf());
  EXPECT_FALSE(exterior->gameObject().activeSelf());
  // The swap frame only changes the choice; the new sound gets its values one frame later.
  step();
  EXPECT_FLOAT_EQ(interior->engineCurrentRPM, 3000) << "the interior sound is fed now";

  camera->cameraMode = 4;  // any other view is outside
  step();
  EXPECT_EQ(rig->currentActivePrefab, 0);
  EXPECT_TRUE(exterior->gameObject().activeSelf());
  EXPECT_FALSE(interior->gameObject().activeSelf());
}

TEST_F(EngineSoundBridgeTest, ADisabledActiveSoundHoldsTheChoice) {
  step();
  // The camera asks for the interior sound next, but the rig does not swap while its active sound
  // is disabled.
  exterior->setEnabled(false);
  camera->cameraMode = MOTX_RES2::kFirstPersonView;
  step();
  EXPECT_EQ(rig->currentActivePrefab, 0);
  EXPECT_FALSE(interior->gameObject().activeSelf());
}

TEST_F(EngineSoundBridgeTest, ARigWithOneSoundUsesItWhateverTheView) {
  GameObject* single = GameObject::Create("SingleSound", &car->gameObject());
  auto* lone = single->AddComponent<MOTX_RES2>();
  auto* sound = GameObject::Create("Only", single)->AddComponent<audio::EngineSound>();
  camera->cameraMode = MOTX_RES2::kFirstPersonView;
  // One frame to choose the sound and one to feed it.
  step(2);
  EXPECT_EQ(lone->currentActivePrefab, 0);
  EXPECT_FLOAT_EQ(sound->engineCurrentRPM, 3000);
}

// A crackle component under the exterior sound, its source made by the engine-sound package.
class CrackleTest : public EngineSoundBridgeTest {
 protected:
  void SetUp() override {
    EngineSoundBridgeTest::SetUp();
    crackle = GameObject::Create("Crackle", &exterior->gameObject())
                  ->AddComponent<MufflerCrackleRandom>();
    crackle->crackleClip = {&pop};
    crackle->crackleVolCurve.keys = {{0, 1}};
    crackle->startDelay = 0.5f;
    crackle->playTime = 1;
    step(2);
  }

  // The frame is part of the change: in it the rig passes the pedal on and the crackle reacts, so
  // the state can be checked right after the call.
  void setGas(bool on) {
    car->throttleInput = on ? 1.0f : 0.0f;
    step();
  }

  // The crackle holds this clip's address, so it is a member and lives until after TearDown.
  audio::AudioClip pop{"Pop", 0.3f};
  MufflerCrackleRandom* crackle = nullptr;
};

TEST_F(CrackleTest, ReleasingTheGasFiresOneCrackleAfterTheStartDelay) {
  runFor(1.5f);  // the burst armed when the source was made runs out
  setGas(true);
  EXPECT_EQ(crackle->oneShotState(), 1);
  setGas(false);
  EXPECT_EQ(crackle->oneShotState(), 2);
  ASSERT_TRUE(crackle->crackleSource());
  EXPECT_FALSE(crackle->crackleSource()->isPlaying()) << "not before the delay";
  // The delay is 0.5 s, so the crackle plays at 0.55. One more second makes 1.55, just past the
  // 1.5 at which delay and play time are over.
  runFor(0.55f);
  EXPECT_TRUE(crackle->crackleSource()->isPlaying());
  EXPECT_EQ(crackle->crackleSource()->clip.get(), &pop);
  runFor(1.0f);
  EXPECT_EQ(crackle->oneShotState(), 0) << "the burst is over";
}

TEST_F(CrackleTest, TheRevLimiterFiresAndADisabledEngineSoundTakesTheSourceAway) {
  GameObject* limiter = GameObject::Create("Limiter", &exterior->gameObject());
  exterior->maxRPMSound = limiter->AddComponent<audio::AudioSource>();
  // Silent up to 0.9 of the limit and full at 1, which 6000 of 6000 rpm reaches.
  exterior->maxRPMVolCurve.keys = {{0.9f, 0}, {1, 1}};
  car->engineRPM = 6000;  // at the limit
  // Two frames are far shorter than the 0.5 s start delay, so a crackle from the limiter must not
  // wait for it.
  step(2);
  EXPECT_EQ(crackle->oneShotState(), 2);
  ASSERT_TRUE(crackle->crackleSource());
  EXPECT_TRUE(crackle->crackleSource()->isPlaying());

  exterior->setEnabled(false);
  step();
  EXPECT_FALSE(crackle->crackleSource());
}

}  // namespace
