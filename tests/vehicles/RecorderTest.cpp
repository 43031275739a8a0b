/*
 * Records a car's inputs, poses and velocities once per physics step and plays such clips back
 * onto a car, checking the recorder's mode, what reaches the car and when the car is given back.
 * Record() starts a recording and, pressed again, stores it in RecordLibrary, which all cars share
 * and which the tests expect to find empty. Play() sets the first sample at once, and the steps
 * after it apply the following ones while the override flags keep the player's inputs out. Time
 * moves by exactly one physics step per frame, so step counts can be compared directly with sample
 * numbers.
 */
#include "vehicles/Recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarParts.h"
#include "support/VehicleFixture.h"

using engine::Batch;
using engine::GameObject;
using math::Vector3;
using vehicle::GearState;
using vehicle::RecordedClip;
using vehicle::RecordLibrary;

namespace {

// A car floating in empty space with the parts a replay drives: a body, a gearbox, the input
// receiver, lights and the recorder on its add-on manager.
struct TestCar {
  vehicle::CarController* car;
  physics::Rigidbody* body;
  vehicle::Gearbox* gearbox;
  vehicle::InputReceiver* receiver;
  MOTX_Recorder* recorder;
};

// The recorder sits on a child object rather than on the car's root, so it is handed its car
// through Initialize before a test uses it.
TestCar makeCar(const char* name) {
  TestCar t{};
  Batch batch;
  GameObject* root = GameObject::Create(name);
  t.body = root->AddComponent<physics::Rigidbody>();
  // With no gravity, the body's velocity is just what a test or a replay sets.
  t.body->useGravity = false;
  t.gearbox = GameObject::Create("Gearbox", root)->AddComponent<vehicle::Gearbox>();
  t.receiver = GameObject::Create("Inputs", root)->AddComponent<vehicle::InputReceiver>();
  GameObject::Create("Lights", root)->AddComponent<vehicle::Lights>();
  GameObject* addons = GameObject::Create("Addons", root);
  auto* manager = addons->AddComponent<vehicle::OtherAddonsManager>();
  t.car = root->AddComponent<vehicle::CarController>();
  t.recorder = addons->AddComponent<MOTX_Recorder>();
  manager->recorder = t.recorder;
  t.recorder->Initialize(*t.car);
  return t;
}

// A clip of `inputs` input samples and `velocities` velocity samples, velocity i being (i, 0, 0).
RecordedClip clipOf(std::size_t inputs, std::size_t velocities) {
  RecordedClip clip;
  clip.recordName = "Test";
  for (std::size_t i = 0; i < inputs; ++i) {
    // Throttle 0.5, gear 2 and low beams on are the values the playback test looks for on the car.
    clip.inputs.push_back({.throttleInput = 0.5f, .currentGear = 2, .lowBeamHeadLightsOn = true});
  }
  for (std::size_t i = 0; i < velocities; ++i) {
    // Because x equals the sample's number, the body's x velocity tells which sample was applied
    // last.
    clip.rigids.push_back({{float(i), 0, 0}, {}});
    clip.transforms.push_back({{0, 10, float(i)}, math::Quaternion::identity()});
  }
  return clip;
}

class RecorderTest : public testing_support::VehicleFixture {
 protected:
  // Frames of one physics step each.
  static void physicsSteps(int steps) {
    for (int i = 0; i < steps; ++i) engine::Engine::get().Step(engine::Engine::kFixedStep);
  }
  // True once the car is back with the player: a replay's end must clear all three flags, and one
  // left set counts as not released.
  static bool released(const TestCar& t) {
    return !t.receiver->overridePlayerInputs && !t.receiver->overrideExternalInputs &&
           !t.gearbox->overrideGear;
  }
};

TEST_F(RecorderTest, RecordingTakesOneSampleOfEachKindPerStepAndStoresANamedClip) {
  TestCar t = makeCar("Sport");
  t.recorder->Record();
  EXPECT_EQ(t.recorder->mode, RecorderMode::Record);
  // Set before the first step, so the samples taken in all ten steps see the car moving.
  t.body->setVelocity({0, 0, 5});
  physicsSteps(10);
  t.recorder->Record();

  EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(engine::Debug::contains("Record saved!"));
  const RecordedClip& clip = t.recorder->recorded;
  // The number is how many clips the library held before this one, so the first gets 0.
  EXPECT_EQ(clip.recordName, "0_Sport");
  EXPECT_EQ(clip.inputs.size(), 10u);
  EXPECT_EQ(clip.transforms.size(), 10u);
  EXPECT_EQ(clip.rigids.size(), 10u);
  EXPECT_FLOAT_EQ(clip.rigids.back().velocity.z, 5);
  EXPECT_GT(clip.transforms.back().position.z, clip.transforms.front().position.z);
  ASSERT_EQ(RecordLibrary::Clips().size(), 1u);
  EXPECT_EQ(RecordLibrary::Clips()[0].recordName, "0_Sport");
  // The samples stay until the next recording starts.
  EXPECT_EQ(t.recorder->Inputs.size(), 10u);
  // A third press starts a new recording, and that is what empties the sample lists.
  t.recorder->Record();
  EXPECT_TRUE(t.recorder->Inputs.empty());
}

// The number in a clip's name counts every car's clips in the library.
TEST_F(RecorderTest, TheClipNameCountsTheClipsOfEveryCar) {
  TestCar sport = makeCar("Sport");
  TestCar van = makeCar("Van");
  // Recording Sport, Van, Sport gives 0_Sport, 1_Van and 2_Sport. Sport's second clip replaces its
  // first in `recorded`, which is why 2 is expected there.
  for (MOTX_Recorder* r : {sport.recorder, van.recorder, sport.recorder}) {
    r->Record();
    physicsSteps(1);
    r->Record();
  }
  EXPECT_EQ(sport.recorder->recorded.recordName, "2_Sport");
  EXPECT_EQ(van.recorder->recorded.recordName, "1_Van");
}

TEST_F(RecorderTest, PlayFeedsInputsGearLightsAndVelocitiesAndHoldsOffThePlayer) {
  TestCar t = makeCar("Sport");
  // Twenty samples outlast the four steps played here, so the replay cannot run out by itself.
  t.recorder->Play(clipOf(20, 20));
  EXPECT_TRUE(engine::Debug::contains("Replaying record Test"));
  EXPECT_EQ(t.recorder->mode, RecorderMode::Play);
  // Put at the first pose with the first velocity at once.
  EXPECT_FLOAT_EQ(t.car->transform().position().y, 10);
  EXPECT_FLOAT_EQ(t.body->velocity().x, 0);
  physicsSteps(3);
  // Play() applied sample 0 and the three steps applied 1, 2 and 3.
  EXPECT_FLOAT_EQ(t.body->velocity().x, 3);
  EXPECT_FLOAT_EQ(t.car->throttleInput, 0.5f);
  EXPECT_EQ(t.car->currentGear, 2);
  EXPECT_TRUE(t.car->lowBeamHeadlightsOn);
  // The player's inputs do not reach a car being replayed.
  t.car->SetPlayerInputs({.throttleInput = 1});
  physicsSteps(1);
  // Still the clip's 0.5, not the 1 just sent.
  EXPECT_FLOAT_EQ(t.car->throttleInput, 0.5f);

  t.recorder->Play();  // again: stop
  EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(released(t));
  t.car->SetPlayerInputs({.throttleInput = 1});
  physicsSteps(1);
  EXPECT_FLOAT_EQ(t.car->throttleInput, 1);
}

TEST_F(RecorderTest, AReplayEndsWhenItsShorterListRunsOut) {
  struct Case {
    const char* what;
    std::size_t inputs, velocities;
    int stepsToEnd;  // 0: ended within Play()
  };
  // The end comes after as many steps as the shorter list has samples. With 2 inputs and 6
  // velocities the recorder still plays after step 1 and is neutral after step 2.
  for (const Case& c : {Case{"no samples", 0, 0, 0}, Case{"inputs shorter", 2, 6, 2},
                        Case{"velocities shorter", 6, 3, 3}}) {
    TestCar t = makeCar("Sport");
    t.recorder->Play(clipOf(c.inputs, c.velocities));
    if (c.stepsToEnd > 0) {
      physicsSteps(c.stepsToEnd - 1);
      EXPECT_EQ(t.recorder->mode, RecorderMode::Play) << c.what;
      physicsSteps(1);
    }
    EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral) << c.what;
    physicsSteps(3);  // the other sequence ends at its next step and sets nothing more
    EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral) << c.what;
    EXPECT_TRUE(released(t)) << c.what;
    if (c.velocities > 0) {
      // In the case of 2 inputs and 6 velocities, x must stay below 2. Had the velocities run on
      // through the three extra steps, x would have passed that.
      EXPECT_LT(t.body->velocity().x, float(std::min(c.inputs, c.velocities))) << c.what;
    }
  }
}

TEST_F(RecorderTest, PlayWithoutAClipDoesNothing) {
  TestCar t = makeCar("Sport");
  // Nothing was recorded and no clip is given, so the car must not be taken from the player.
  t.recorder->Play();
  EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(released(t));
}

TEST_F(RecorderTest, RecordPressedDuringPlaybackEndsBothAtTheNextStepAndStoresNothing) {
  TestCar t = makeCar("Sport");
  t.recorder->Play(clipOf(50, 50));
  physicsSteps(2);
  t.recorder->Record();
  // The mode changes at the press itself, but the running replay notices only at the next step,
  // where both end.
  EXPECT_EQ(t.recorder->mode, RecorderMode::Record);
  physicsSteps(1);
  EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(released(t));
  // The press that broke off the replay must not leave a clip behind.
  EXPECT_TRUE(RecordLibrary::Clips().empty());
}

TEST_F(RecorderTest, StopReleasesTheCarAndReloadDoesNot) {
  TestCar stopped = makeCar("Sport");
  TestCar reloaded = makeCar("Van");
  stopped.recorder->Play(clipOf(50, 50));
  reloaded.recorder->Play(clipOf(50, 50));
  stopped.recorder->Stop();
  reloaded.recorder->Reload();
  EXPECT_EQ(stopped.recorder->mode, RecorderMode::Neutral);
  EXPECT_EQ(reloaded.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(released(stopped));
  // Reload resets the mode but leaves at least one override flag set, unlike Stop.
  EXPECT_FALSE(released(reloaded));
}

// A recording that reaches its longest is stored as a press of record would store it.
TEST_F(RecorderTest, ARecordingAtItsLongestIsStored) {
  TestCar t = makeCar("Sport");
  t.recorder->maxSamples = 5;
  t.recorder->Record();
  // Three steps more than the limit: the recording must end at five samples and not start again.
  physicsSteps(8);
  EXPECT_EQ(t.recorder->mode, RecorderMode::Neutral);
  EXPECT_TRUE(engine::Debug::contains("reached its longest (5 steps)"));
  ASSERT_EQ(RecordLibrary::Clips().size(), 1u);
  EXPECT_EQ(RecordLibrary::Clips()[0].inputs.size(), 5u);
  EXPECT_EQ(t.recorder->recorded.recordName, "0_Sport");
}

TEST_F(RecorderTest, ADrivenReplayReversesWithItsGearState) {
  TestCar t = makeCar("Sport");
  RecordedClip clip = clipOf(10, 10);
  // The samples keep currentGear 2, so the direction of -1 checked below has to come from the gear
  // state.
  for (auto& in : clip.inputs) in.gearState = GearState::InReverseGear;
  t.recorder->Play(clip);
  physicsSteps(2);
  EXPECT_EQ(t.car->direction, -1);
  EXPECT_EQ(t.car->gearState(), GearState::InReverseGear);
}

}  // namespace
