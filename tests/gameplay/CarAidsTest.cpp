/*
 * Exercises the near-miss detector, the jump button and the drift trim on a bare car in process: a
 * test sets velocities, clicks buttons or switches the handling, runs frames where time matters,
 * and reads the result. Near misses come through a static event into a list shared by the tests,
 * which has to be emptied between cases. The drift tests compare snapshots of the car's settings,
 * taken in one fixed order. The fixtures finish the wiring before the first frame or the first
 * enable, since the components work from it then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/CarAids.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/traffic/Traffic.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/Drivetrain.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

// The number only has to differ from layer 0, which stands for other objects below; the detector's
// mask and the traffic cars both take it from here.
constexpr int kTrafficLayer = 12;

struct Miss {
  int score;
  int side;
};
// The event takes its handler as a template argument, a plain function with no state of its own,
// so what it hears is kept at namespace level.
std::vector<Miss> misses;
// OnNearMiss is static and outlives the fixture's car, so a test that adds this handler takes it
// off again at its end; left on, it would be called in later tests too.
void recordMiss(int score, int side) { misses.push_back({score, side}); }

// The player's car: a body without gravity and its controller, which reads its speed off the
// body.
class CarAidsTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    misses.clear();
    car = GameObject::Create("player car");
    body = car->AddComponent<physics::Rigidbody>();
    // There is no ground under the car. Without gravity it keeps its height beside the boxes, and
    // a jump test can expect an upward speed of exactly 0 when nothing jumped.
    body->useGravity = false;
    controller = car->AddComponent<vehicle::CarController>();
  }

  GameObject* car = nullptr;
  physics::Rigidbody* body = nullptr;
  vehicle::CarController* controller = nullptr;
};

// The player drives past a standing traffic car: which side scores, by the ray lengths (8 left,
// 2 right) and the traffic package's minimum speed.
TEST_F(CarAidsTest, ATrafficCarThatWasBesideScoresWhenItDropsBehindAboveTheMinimumSpeed) {
  NearMissDetector::OnNearMiss.add<&recordMiss>();
  // Speeds are set relative to the package's own minimum, so the cases keep their meaning if that
  // setting changes.
  const float minimum = traffic::Settings::Instance().minimumNearMissSpeed;
  struct Case {
    const char* name;
    float x;  // the traffic car's offset along the player's right
    float kmh;
    int misses;
    int side;
  };
  // The box is 1 wide, so its near face is 0.5 closer than x. From the car's centre line the faces
  // are at 4.5 right (ray 2), 4.5 left (ray 8), 1.0 right, 8.5 left and 4.5 left, which is why
  // only the second and third cases score: the first and fourth are out of reach and the last is
  // too slow.
  for (Case c : {Case{"5 m to the right is beyond the right ray", 5, minimum + 20, 0, 0},
                 Case{"5 m to the left is within the left ray", -5, minimum + 20, 1, 0},
                 Case{"1.5 m to the right", 1.5f, minimum + 20, 1, 1},
                 Case{"9 m to the left is beyond the left ray", -9, minimum + 20, 0, 0},
                 Case{"beside but below the minimum speed", -5, minimum - 1, 0, 0}}) {
    misses.clear();
    auto* detector = car->AddComponent<NearMissDetector>();
    detector->trafficCarsLayer = engine::LayerMask::Bit(kTrafficLayer);
    GameObject* other = GameObject::Create("traffic car");
    other->layer = kTrafficLayer;
    other->transform().setPosition({c.x, 0, 0});
    other->AddComponent<physics::BoxCollider>()->setSize({1, 1, 4});
    // The case before left the car far down the road; back at the origin it starts beside the new
    // box again.
    car->transform().setPosition({});
    // Velocity is in metres per second: 72 km/h becomes 20 m/s, which is 40 m in the two seconds
    // below, against a box that ends 2 m ahead.
    body->setVelocity({0, 0, c.kmh / 3.6f});
    runFor(2);  // well past it
    EXPECT_EQ(detector->nearMisses(), c.misses) << c.name;
    EXPECT_EQ(detector->score(), 100.0f * c.misses) << c.name;
    // This one is an ASSERT because misses[0] is read next, which needs at least one entry.
    ASSERT_EQ(misses.size(), static_cast<std::size_t>(c.misses)) << c.name;
    if (c.misses) {
      EXPECT_EQ(misses[0].score, 100) << c.name;
      EXPECT_EQ(misses[0].side, c.side) << c.name;
    }
    // A new detector for each case starts its count and score at zero. The old pair is destroyed
    // and a frame run before the next case is built.
    engine::Destroy(detector);
    engine::Destroy(other);
    step();
  }
  NearMissDetector::OnNearMiss.remove<&recordMiss>();
}

// A traffic car passed too slowly is forgotten once behind: speeding up later scores nothing.
TEST_F(CarAidsTest, ACarPassedTooSlowlyScoresNoLaterNearMiss) {
  NearMissDetector::OnNearMiss.add<&recordMiss>();
  const float minimum = traffic::Settings::Instance().minimumNearMissSpeed;
  auto* detector = car->AddComponent<NearMissDetector>();
  detector->trafficCarsLayer = engine::LayerMask::Bit(kTrafficLayer);
  GameObject* other = GameObject::Create("traffic car");
  other->layer = kTrafficLayer;
  other->transform().setPosition({-5, 0, 0});
  other->AddComponent<physics::BoxCollider>()->setSize({1, 1, 4});
  // Were the minimum 60 km/h, this would be 50 km/h or 13.9 m/s: about 28 m in two seconds, well
  // past the box. A detector that still remembered the car would score once the speed goes up
  // below.
  body->setVelocity({0, 0, (minimum - 10) / 3.6f});
  runFor(2);  // past it, slowly
  body->setVelocity({0, 0, (minimum + 20) / 3.6f});
  runFor(1);
  EXPECT_EQ(detector->nearMisses(), 0);
  EXPECT_TRUE(misses.empty());
  NearMissDetector::OnNearMiss.remove<&recordMiss>();
}

TEST_F(CarAidsTest, TriggersAndOtherLayersBesideTheCarAreNoTraffic) {
  auto* detector = car->AddComponent<NearMissDetector>();
  detector->trafficCarsLayer = engine::LayerMask::Bit(kTrafficLayer);
  struct Case {
    const char* name;
    int layer;
    bool trigger;
  };
  // Both boxes stand at x = -3, within the left ray's reach, so distance is not what rules them
  // out. They share one detector and the first box stays for the second case, so the count has to
  // remain 0 throughout.
  for (Case c : {Case{"a trigger on the traffic layer", kTrafficLayer, true},
                 Case{"a solid box on another layer", 0, false}}) {
    GameObject* other = GameObject::Create(c.name);
    other->layer = c.layer;
    other->transform().setPosition({-3, 0, 0});
    auto* box = other->AddComponent<physics::BoxCollider>();
    box->setSize({1, 1, 4});
    box->setTrigger(c.trigger);
    car->transform().setPosition({});
    body->setVelocity({0, 0, 30});
    runFor(2);
    EXPECT_EQ(detector->nearMisses(), 0) << c.name;
  }
}

// The jump button's owner with its counter, on the player's car.
class SpringJumperTest : public CarAidsTest {
 protected:
  void SetUp() override {
    CarAidsTest::SetUp();
    GameObject* screen = GameObject::Create("screen");
    jumper = screen->AddComponent<SpringJumper>();
    jumper->springJumpButton = GameObject::Create("jump", screen)->AddComponent<ui::Button>();
    jumper->jumpCounterText = GameObject::Create("counter", screen)->AddComponent<ui::Text>();
    jumper->rocketButton = GameObject::Create("rocket", screen)->AddComponent<ui::Button>();
    jumper->carController = controller;
    // The frame runs after the buttons, the counter and the car are set, so the jumper's first
    // frame finds them all.
    step();
  }

  // Presses the jump button and lets its cooldown pass.
  void press() {
    jumper->springJumpButton->Click();
    // The extra 0.1 s keeps the end of the cooldown from falling right on the last frame.
    runFor(jumper->cooldownDuration + 0.1f);
  }
  std::string counter() const { return jumper->jumpCounterText->text; }

  SpringJumper* jumper = nullptr;
};

TEST_F(SpringJumperTest, FiveJumpsThenTheSixthPressShowsAnAdvertAndRefills) {
  auto* ads = addHandler();
  EXPECT_EQ(counter(), "5");
  EXPECT_FALSE(jumper->rocketButton->gameObject().activeSelf());
  for (int jump = 1; jump <= 5; ++jump) {
    // With gravity off the last jump's speed would remain, and the check after the click would
    // pass without a new jump.
    body->setVelocity({});
    jumper->springJumpButton->Click();
    EXPECT_GT(body->velocity().y, 0) << "jump " << jump;
    runFor(jumper->cooldownDuration + 0.1f);
  }
  EXPECT_EQ(counter(), "AD");
  // The fifth jump only changes the label to AD; the advert waits for the next press.
  EXPECT_EQ(ads->count("showWaitInterstitial"), 0);

  body->setVelocity({});
  press();
  EXPECT_EQ(body->velocity().y, 0) << "the sixth press does not jump";
  // The test never calls pay(): showing this advert is enough for the refill, unlike a video that
  // has to pay its reward.
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(store::Prefs::GetInt("adShowMore"), 5);
  EXPECT_EQ(counter(), "5");
  EXPECT_TRUE(jumper->springJumpButton->interactable);
}

TEST_F(SpringJumperTest, TheButtonRestsForItsCooldownAfterAJump) {
  jumper->springJumpButton->Click();
  jumper->springJumpButton->Click();  // during the cooldown: ignored
  // Had the second click counted, this would read 3.
  EXPECT_EQ(counter(), "4");
  EXPECT_FALSE(jumper->springJumpButton->interactable);
  runFor(jumper->cooldownDuration + 0.1f);
  EXPECT_TRUE(jumper->springJumpButton->interactable);
}

TEST_F(SpringJumperTest, WithoutAnAdvertHandlerTheCounterStaysAtAd) {
  // The loop variable hides the method of the same name, hence this->. Five presses use up the
  // jumps, and the sixth asks for an advert that no handler can show; the button must still come
  // back for another try.
  for (int press = 0; press < 5; ++press) this->press();
  press();
  EXPECT_EQ(counter(), "AD");
  EXPECT_TRUE(jumper->springJumpButton->interactable);
}

TEST_F(SpringJumperTest, WithoutACarNothingJumps) {
  jumper->carController = nullptr;
  press();
  // A press without a car must not use up a jump either.
  EXPECT_EQ(counter(), "5");
}

// A car's tuned parts and the switch between normal and drift values: every drift value is
// the normal one plus 1000, so each of the twelve is told apart.
class DriftModeValuesTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    car = GameObject::Create("car");
    engine = car->AddComponent<vehicle::Engine>();
    clutch = car->AddComponent<vehicle::Clutch>();
    gearbox = car->AddComponent<vehicle::Gearbox>();
    differential = car->AddComponent<vehicle::Differential>();
    front = car->AddComponent<vehicle::Axle>();
    rear = car->AddComponent<vehicle::Axle>();
    // The car is off while the trim is wired, so the enable at the end of SetUp finds its
    // component pointers and drift values in place and reads the normal values from untouched
    // parts.
    car->SetActive(false);
    controller = car->AddComponent<vehicle::CarController>();
    values = car->AddComponent<DriftModeValues>();
    values->engineValues.component = engine;
    values->clutchValues.component = clutch;
    values->gearBoxValues.component = gearbox;
    values->differentialValues.component = differential;
    values->frontAxle.component = front;
    values->rearAxle.component = rear;
    // The pairs hold pointers, so this writes into the trim itself. Drift values are fixed here
    // once: an upgrade made later in a test moves the normal value and not the drift one.
    for (auto [setting, tuned] : settings()) tuned->drift = *setting + 1000;
    car->SetActive(true);
  }

  // Pairs each live setting with its tuned value. The order matters: snapshots are compared by
  // position, and one test reads index 5 as the maximum torque. Steering is taken from the front
  // axle and anti-roll from the rear; a new tuned value needs a row here to be tested.
  std::vector<std::pair<float*, DriftModeValues::Tuned*>> settings() {
    auto& e = values->engineValues;
    return {{&engine->minEngineRPM, &e.MinimumRPM},
            {&engine->maxEngineRPM, &e.MaximumRPM},
            {&engine->maxTorqueAtRPM, &e.MaximumTorqueAtRPM},
            {&engine->engineInertia, &e.Inertia},
            {&engine->engineFriction, &e.Friction},
            {&engine->maximumTorqueAsNM, &e.MaximumTorqueAsNM},
            {&clutch->clutchInertia, &values->clutchValues.Inertia},
            {&gearbox->shiftUpRPM, &values->gearBoxValues.ShiftUpRPM},
            {&gearbox->shiftDownRPM, &values->gearBoxValues.ShiftDownRPM},
            {&differential->finalDriveRatio, &values->differentialValues.FinalDriveRatio},
            {&front->maxSteerAngle, &values->frontAxle.MaximumSteerAngle},
            {&rear->antirollForce, &values->rearAxle.AntiRollForce}};
  }
  // Copies the values, so a snapshot stays as it was when the settings change afterwards.
  std::vector<float> current() {
    std::vector<float> now;
    for (auto [setting, tuned] : settings()) now.push_back(*setting);
    return now;
  }
  // Switching off and on again sends the trim through another enable, the moment at which it may
  // read the normal values anew.
  void reenable() {
    values->setEnabled(false);
    values->setEnabled(true);
  }

  GameObject* car = nullptr;
  vehicle::Engine* engine = nullptr;
  vehicle::Clutch* clutch = nullptr;
  vehicle::Gearbox* gearbox = nullptr;
  vehicle::Differential* differential = nullptr;
  vehicle::Axle* front = nullptr;
  vehicle::Axle* rear = nullptr;
  vehicle::CarController* controller = nullptr;
  DriftModeValues* values = nullptr;
};

TEST_F(DriftModeValuesTest, DriftModeWritesEveryDriftValueAndNormalModeRestoresThem) {
  const std::vector<float> normal = current();
  values->driftMode();
  std::vector<float> drift;
  // This is the same float sum as in SetUp, so it rounds the same way and the vectors can be
  // compared exactly.
  for (float v : normal) drift.push_back(v + 1000);
  EXPECT_EQ(current(), drift);
  values->normalMode();
  EXPECT_EQ(current(), normal);
}

// An enable while the drift values are on must not take them for the normal ones.
TEST_F(DriftModeValuesTest, AnEnableInDriftModeKeepsTheNormalValuesReadBefore) {
  const std::vector<float> normal = current();
  values->driftMode();
  // With a normal torque of 300 the engine now has 1300; if this enable read it as normal,
  // normalMode() would leave the car at 1300.
  reenable();
  values->normalMode();
  EXPECT_EQ(current(), normal);
}

TEST_F(DriftModeValuesTest, AnUpgradeMadeInNormalModeIsReadAtTheNextEnableAndKept) {
  engine->maximumTorqueAsNM += 40;  // a garage upgrade
  // The trim still holds the torque from the first enable, say 300. This enable has to replace it
  // with 340, or normalMode() would take the upgrade away.
  reenable();
  const std::vector<float> upgraded = current();
  values->driftMode();
  values->normalMode();
  EXPECT_EQ(current(), upgraded);
}

// The car's behaviour switch brings the trim: an upgrade the car took after the enable (cars
// take theirs at their first frame) is read when the switch goes to drift, and comes back.
TEST_F(DriftModeValuesTest, TheCarsDriftHandlingBringsTheDriftValuesAndNormalHandlingTheUpgraded) {
  // There is no new enable after this upgrade, so the switch to drift has to read the normal
  // values itself.
  engine->maximumTorqueAsNM += 40;
  const std::vector<float> upgraded = current();
  controller->SetBehavior(1);
  EXPECT_TRUE(values->driftApplied());
  // The drift torque was set from the value before the upgrade. With 300 it is 1300, and
  // upgraded[5] is 340, so 340 + 1000 - 40 gives the same 1300.
  EXPECT_EQ(engine->maximumTorqueAsNM, upgraded[5] + 1000 - 40);
  controller->SetBehavior(1);  // again: still the same normal values to come back to
  controller->SetBehavior(0);
  EXPECT_FALSE(values->driftApplied());
  EXPECT_EQ(current(), upgraded);
}

// Normal handling on a car that was never in drift writes nothing back, another car's switch
// leaves this one alone, and a disabled trim follows no switch.
TEST_F(DriftModeValuesTest, OnlyItsOwnCarsSwitchMovesTheTrimAndOnlyIntoDriftAndBack) {
  engine->maximumTorqueAsNM += 40;
  const std::vector<float> upgraded = current();
  // The trim last read its normal values before the upgrade; writing them back here would lose the
  // 40.
  controller->SetBehavior(0);
  EXPECT_EQ(current(), upgraded);

  GameObject* other = GameObject::Create("other car");
  // Another controller goes into drift, so a trim that listened to any car's switch would change
  // this car's parts.
  other->AddComponent<vehicle::CarController>()->SetBehavior(1);
  EXPECT_FALSE(values->driftApplied());
  EXPECT_EQ(current(), upgraded);

  // This time it is the car's own controller that switches, and being disabled is the only thing
  // that keeps the trim still.
  values->setEnabled(false);
  controller->SetBehavior(1);
  EXPECT_FALSE(values->driftApplied());
  EXPECT_EQ(current(), upgraded);
}

}  // namespace
