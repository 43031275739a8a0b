/*
 * Drives the cars on the test ground and checks speed, braking, steering, sliding, gears and
 * stability against plausible ranges, plus one exact repeatability check. A typical test spawns a
 * car, lets it settle, holds a set of inputs, advances the simulation and reads the car or its
 * wheels. Held inputs stay in force until the next HoldInputs, so each phase of a drive starts by
 * replacing them. Tests that compare several runs reset the engine and rebuild the ground before
 * each, so that no run inherits the last one's state.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/physics/World.h"
#include "support/EngineFixture.h"

using namespace content;
using math::Vector3;

namespace {

class CarDrivingTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    BuildTestGround();
  }

  // Static, like the other helpers here, so that the tests' lambdas can call it without capturing
  // the fixture.
  static vehicle::CarController* spawn(const char* name, Vector3 at = {0, 0.3f, 0}) {
    vehicle::CarController* car = SpawnPlayerCar(name, at);
    runFor(1.0f);  // settle on the springs
    return car;
  }
  // Seconds of full throttle until the car reaches `kmh`; -1 when it never does in `limit`.
  static float timeTo(vehicle::CarController& car, float kmh, float limit) {
    // The throttle is still held on return, so callers that go on driving must set new inputs.
    // Speed is checked before each slice, which makes the answer good to 0.1 s and 0 for a car
    // already fast enough.
    HoldInputs(car, {.throttleInput = 1});
    for (float t = 0; t < limit; t += 0.1f) {
      if (ReadCar(car).speedKmh >= kmh) return t;
      runFor(0.1f);
    }
    return -1;
  }
  static float rearSlip(vehicle::CarController& car) {
    physics::WheelHit hit;
    auto* w = car.RearAxle()->leftWheelCollider->wheelCollider();
    // Reads the left rear wheel only. A wheel off the ground has no contact to slip against and
    // counts as 0.
    return w->GetGroundHit(hit) ? std::fabs(hit.sidewaysSlip) : 0;
  }
  // Peak rear sideways slip in a handbrake turn from 70 km/h.
  static float handbrakeSlide(vehicle::CarController& car) {
    HoldInputs(car, {.throttleInput = 1});
    for (int i = 0; i < 200 && ReadCar(car).speedKmh < 70; ++i) runFor(0.1f);
    // Fields not named here go back to their defaults, so the throttle is released as the
    // handbrake comes on.
    HoldInputs(car, {.steerInput = 1, .handbrakeInput = 1});
    float most = 0;
    // Sixty steps of 0.02 s are 1.2 s. Slip is read after each one, as a short peak could fall
    // between coarser samples.
    for (int i = 0; i < 60; ++i) {
      step();
      most = std::max(most, rearSlip(car));
    }
    return most;
  }
  static int groundedWheels(vehicle::CarController& car) {
    int n = 0;
    for (auto& w : car.AllWheelColliders()) n += w->isGrounded();
    return n;
  }
};

TEST_F(CarDrivingTest, EachCarReachesHundredInAPlausibleTimeForItsTuning) {
  struct Case {
    const char* car;
    float fastest, slowest;  // seconds from rest to 100 km/h
  };
  const Case cases[] = {{"SportsCar", 3.5f, 8}, {"Hatchback", 7, 14}, {"Van", 9, 20}};
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    BuildTestGround();
    vehicle::CarController* car = spawn(c.car);
    float t = timeTo(*car, 100, 30);
    // A car that never gets there returns -1, which fails this lower bound instead of passing as
    // very quick.
    EXPECT_GE(t, c.fastest) << c.car;
    EXPECT_LE(t, c.slowest) << c.car;
  }
}

TEST_F(CarDrivingTest, AutomaticGearboxShiftsUpAndTheRevsFollowTheWheels) {
  vehicle::CarController* car = spawn("Hatchback");
  EXPECT_EQ(ReadCar(*car).gear, 0);
  EXPECT_NEAR(ReadCar(*car).engineRPM, 800, 50);  // idling
  HoldInputs(*car, {.throttleInput = 1});
  int highest = 0;
  for (int s = 0; s < 20; ++s) {
    runFor(1.0f);
    CarReadout r = ReadCar(*car);
    highest = std::max(highest, r.gear);
    // The revs may overshoot the 6500 limit by 5 percent, to 6825.
    EXPECT_LE(r.engineRPM, 6500 * 1.05f);
  }
  EXPECT_GE(highest, 3);
  CarReadout r = ReadCar(*car);
  float wheelRPM = car->PoweredAxles()[0]->leftWheelCollider->wheelCollider()->rpm();
  // Once under way, engine speed should equal wheel speed times the gear and differential ratios,
  // with 300 rpm of slack.
  EXPECT_NEAR(r.engineRPM, wheelRPM * car->currentGearRatio * car->differentialRatio, 300);
}

TEST_F(CarDrivingTest, TopSpeedIsBounded) {
  vehicle::CarController* car = spawn("SportsCar");
  HoldInputs(*car, {.throttleInput = 1});
  runFor(50);
  float top = ReadCar(*car).speedKmh;
  runFor(10);
  EXPECT_GT(top, 180);
  EXPECT_LT(top, 300);
  // Ten more seconds must barely change the speed, which shows that `top` was a plateau and not a
  // moment in a long acceleration.
  EXPECT_NEAR(ReadCar(*car).speedKmh, top, 5);
}

TEST_F(CarDrivingTest, BrakingBringsTheCarToAStop) {
  vehicle::CarController* car = spawn("Hatchback");
  timeTo(*car, 80, 20);
  HoldInputs(*car, {.brakeInput = 1});
  float start = car->transform().position().z;
  float seconds = 0;
  // Stops at 1 km/h and does not wait for zero, because a brake held at a standstill puts the car
  // into reverse. The 6 s cap ends the loop if the brakes fail to work.
  for (; seconds < 6 && ReadCar(*car).speedKmh > 1; seconds += 0.02f) step();
  EXPECT_LT(seconds, 4);
  float distance = car->transform().position().z - start;
  EXPECT_GT(distance, 20);  // 80 km/h needs roughly 30 m at about 0.9 g
  EXPECT_LT(distance, 60);
}

TEST_F(CarDrivingTest, WheelsLockedByTheBrakeRollAgainOnceItIsReleased) {
  vehicle::CarController* car = spawn("Hatchback");
  timeTo(*car, 60, 20);
  HoldInputs(*car, {.brakeInput = 1});
  runFor(0.5f);  // long enough to lock the wheels, short of a stop
  HoldInputs(*car, {});
  runFor(1);
  float roadSpeed = ReadCar(*car).speedKmh / 3.6f;
  // The car must still be rolling, or the comparison below would prove nothing: stopped wheels
  // match a stopped car.
  ASSERT_GT(roadSpeed, 5);
  for (auto& w : car->AllWheelColliders()) {
    physics::WheelCollider* wheel = w->wheelCollider();
    // Spin times radius is the speed of the tread, which equals road speed when a wheel rolls
    // freely. A wheel still locked would give 0.
    EXPECT_NEAR(wheel->rotationSpeed() * wheel->radius, roadSpeed, 0.1f * roadSpeed)
        << w->gameObject().name;
  }
}

TEST_F(CarDrivingTest, HeldBrakeAtAStandstillReverses) {
  vehicle::CarController* car = spawn("Hatchback");
  HoldInputs(*car, {.brakeInput = 1});
  runFor(3);
  EXPECT_EQ(ReadCar(*car).direction, -1);
  EXPECT_LT(car->transform().position().z, -1);
}

TEST_F(CarDrivingTest, ConstantSteeringDrivesASteadyCircle) {
  vehicle::CarController* car = spawn("Hatchback");
  HoldInputs(*car, {.throttleInput = 0.3f, .steerInput = 0.5f});
  runFor(8);
  // The stronger throttle gets the car moving; this lighter one lets the speed settle before the
  // path is sampled.
  HoldInputs(*car, {.throttleInput = 0.12f, .steerInput = 0.5f});
  runFor(5);
  // Sample the path for a while: its distance from the mean point stays nearly constant.
  std::vector<Vector3> path;
  for (int i = 0; i < 100; ++i) {
    runFor(0.1f);
    path.push_back(car->transform().position());
  }
  Vector3 centre;
  // The mean lies at the circle's centre only if the ten seconds of samples cover it about evenly.
  // A spiral or a drifting circle widens the spread of radii checked below.
  for (Vector3 p : path) centre += p / float(path.size());
  float lo = 1e9f, hi = 0;
  for (Vector3 p : path) {
    float r = std::hypot(p.x - centre.x, p.z - centre.z);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  // Rules out a car that stands still or spins on the spot, whose radii would also be nearly
  // constant.
  EXPECT_GT(lo, 3);
  EXPECT_LT(hi - lo, 0.2f * hi);
  EXPECT_LT(rearSlip(*car), 0.2f);
}

TEST_F(CarDrivingTest, StraightDrivingDoesNotSlide) {
  vehicle::CarController* car = spawn("SportsCar");
  float most = 0;
  HoldInputs(*car, {.throttleInput = 1});
  for (int i = 0; i < 50; ++i) {
    runFor(0.1f);
    most = std::max(most, rearSlip(*car));
  }
  EXPECT_LT(most, 0.05f);
  EXPECT_NEAR(car->transform().position().x, 0, 0.5f);
}

TEST_F(CarDrivingTest, HandbrakeTurnSlidesTheRear) {
  vehicle::CarController* car = spawn("Hatchback");
  EXPECT_GT(handbrakeSlide(*car), 0.35f);
}

TEST_F(CarDrivingTest, DriftBehaviourSlidesMoreThanNormal) {
  auto slideOf = [](int behavior) {
    engine::Engine::get().Reset();
    BuildTestGround();
    vehicle::CarController* car = spawn("SportsCar");
    car->SetBehavior(behavior);
    HoldInputs(*car, {.throttleInput = 1});
    // Both runs get the same four-second run-up from a fresh world, so the handling setting is the
    // only difference between them.
    runFor(4);
    HoldInputs(*car, {.throttleInput = 1, .steerInput = 1});
    float most = 0;
    for (int i = 0; i < 90; ++i) {
      engine::Engine::get().Step();
      most = std::max(most, rearSlip(*car));
    }
    return most;
  };
  EXPECT_GT(slideOf(1), slideOf(0) + 0.02f);
}

TEST_F(CarDrivingTest, RampLaunchesAllWheelsOffTheGroundAndTheyLandAgain) {
  vehicle::CarController* car = spawn("SportsCar", {30, 0.3f, -20});
  HoldInputs(*car, {.throttleInput = 1});
  bool flew = false, landed = false;
  for (int i = 0; i < 600 && !landed; ++i) {
    engine::Engine::get().Step();
    int grounded = groundedWheels(*car);
    // Only flight beyond z 40 counts, so wheels leaving the ground earlier in the run-up are not
    // taken for the jump.
    if (grounded == 0 && car->transform().position().z > 40) flew = true;
    // Needs the flight first, since the car also has four wheels down before the ramp. The loop
    // ends on this step, so the tilt checked below is the one at touchdown.
    if (flew && grounded == 4) landed = true;
  }
  EXPECT_TRUE(flew);
  EXPECT_TRUE(landed);
  EXPECT_GT(car->transform().up().y, 0.8f);  // lands on its wheels
}

TEST_F(CarDrivingTest, WallStopsTheCar) {
  vehicle::CarController* car = spawn("Hatchback", {-30, 0.3f, 0});
  HoldInputs(*car, {.throttleInput = 1});
  runFor(8);
  EXPECT_LT(car->transform().position().z, 50);
  EXPECT_LT(ReadCar(*car).speedKmh, 10);
}

TEST(WheelFrictionCurveTest, RisesSmoothlyToItsPeakThenFallsToTheAsymptote) {
  physics::WheelFrictionCurve curve{0.1f, 1.2f, 0.6f, 0.9f, 1.0f};
  struct Case {
    float slip, grip;
  };
  // Grip depends on the size of the slip and not its sign, and stays at 0.9 from slip 0.6 onwards,
  // as the value at 3 shows.
  const Case cases[] = {{0, 0}, {0.1f, 1.2f}, {-0.1f, 1.2f}, {0.6f, 0.9f}, {3, 0.9f}};
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.slip), c.grip, 1e-4f) << c.slip;
  // No jumps anywhere, and nothing above the peak.
  float before = 0;
  for (float slip = 0.001f; slip < 1; slip += 0.001f) {
    float grip = curve.Evaluate(slip);
    // The rise from 0 to 1.2 takes 100 of these steps, 0.012 each on average, so 0.02 allows a
    // steeper stretch but no jump.
    EXPECT_NEAR(grip, before, 0.02f) << slip;
    EXPECT_LE(grip, 1.2f + 1e-4f);
    before = grip;
  }
  EXPECT_GT(curve.Evaluate(0.2f), curve.Evaluate(0.4f));  // past the peak it falls
}

TEST_F(CarDrivingTest, ACarLeftAloneStaysPutForwardAndInReverse) {
  for (int direction : {1, -1}) {
    engine::Engine::get().Reset();
    BuildTestGround();
    vehicle::CarController* car = spawn("Hatchback");
    car->direction = direction;
    // Taken after spawn has let the car settle, so the drop onto the springs is not counted as
    // creeping.
    Vector3 from = car->transform().position();
    runFor(10);
    EXPECT_LT(Vector3::Distance(from, car->transform().position()), 0.1f) << direction;
  }
}

TEST_F(CarDrivingTest, ABSKeepsTheWheelsTurningSoTheCarSteersWhileBraking) {
  auto headingChange = [](bool abs) {
    engine::Engine::get().Reset();
    BuildTestGround();
    vehicle::CarController* car = spawn("Hatchback");
    car->Stability()->ABS = abs;
    timeTo(*car, 90, 20);
    HoldInputs(*car, {.brakeInput = 1, .steerInput = 0.5f});
    float lockedSteps = 0;
    for (int i = 0; i < 50; ++i) {
      step();
      for (auto& w : car->AllWheelColliders()) {
        physics::WheelHit hit;
        // Slip below -0.5 means the tread moves far slower than the road, which is counted as
        // locked.
        if (w->wheelCollider()->GetGroundHit(hit) && hit.forwardSlip < -0.5f) ++lockedSteps;
      }
    }
    // Works both ways: with ABS no wheel may lock, and without it at least one must, or the two
    // runs would not differ in the thing under test.
    EXPECT_EQ(lockedSteps == 0, abs) << "locked wheel-steps " << lockedSteps;
    // The car sets off along z, so on level ground this is the sine of the angle it has turned.
    // The 0.05 margin below is about 3 degrees.
    return std::fabs(car->transform().forward().x);
  };
  EXPECT_GT(headingChange(true), headingChange(false) + 0.05f);
}

TEST_F(CarDrivingTest, LightThrottleShiftsUpEarlyAndNeverBackDown) {
  vehicle::CarController* car = spawn("Hatchback");
  HoldInputs(*car, {.throttleInput = 0.25f});
  int gear = 0;
  float mostRPM = 0;
  for (int i = 0; i < 1500; ++i) {
    step();
    // Checked after every step and fatal, so the message gives the speed at the first downshift.
    ASSERT_GE(car->currentGear, gear) << "shifted down at " << ReadCar(*car).speedKmh << " km/h";
    gear = car->currentGear;
    // The first two seconds are left out, so revs while pulling away do not count towards the
    // peak.
    if (i > 100) mostRPM = std::max(mostRPM, car->engineRPM);
  }
  EXPECT_GE(gear, 2);
  EXPECT_LT(mostRPM, 0.6f * car->Engine()->maxEngineRPM);
}

TEST_F(CarDrivingTest, WheelsStayStableAtALongerStep) {
  vehicle::CarController* car = spawn("Van");
  car->setEnabled(false);  // torques stay as set: a slow roll under a little drive
  for (auto& w : car->AllWheelColliders()) w->wheelCollider()->motorTorque = 60;
  float height = car->transform().position().y;
  for (int i = 0; i < 300; ++i) {
    // Steps the physics alone, at 1/30 s instead of the usual 0.02 s, for ten seconds in total.
    physics::World::get().Step(1.0f / 30);
    Vector3 at = car->transform().position();
    // Checked each step so that a failure names the step at which the numbers first broke down.
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << i;
  }
  EXPECT_NEAR(car->transform().position().y, height, 0.05f);
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_LT(std::fabs(car->Rigid()->angularVelocity().y), 0.01f);
}

// Every bit of a drive, folded into one number: the car's pose and motion, its drivetrain and
// each wheel's spin, suspension, ground contact and shown model, every step. A change meant to be
// faster must leave it as it was; a change meant to drive differently records new figures.
class Trace {
 public:
  void add(float v) {
    for (int i = 0; i < 4; ++i) {
      // Folds in the float's four bytes, lowest first, by shifting, so the machine's byte order
      // does not matter. It works on bits and not values: 0 and -0 give different results.
      hash_ = (hash_ ^ ((std::bit_cast<std::uint32_t>(v) >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
    }
  }
  void add(Vector3 v) { add(v.x), add(v.y), add(v.z); }
  void add(math::Quaternion q) { add(q.x), add(q.y), add(q.z), add(q.w); }
  // The order of these calls is part of the result. Adding, dropping or swapping a value changes
  // the recorded figures even when the car drives the same.
  void add(vehicle::CarController& car) {
    add(car.transform().position());
    add(car.transform().rotation());
    add(car.Rigid()->velocity());
    add(car.Rigid()->angularVelocity());
    add(car.engineRPM);
    add(float(car.currentGear));
    for (auto& w : car.AllWheelColliders()) {
      physics::WheelCollider& p = *w->wheelCollider();
      add(p.rotationSpeed()), add(p.compression()), add(p.wheelCenter());
      add(p.motorTorque), add(p.brakeTorque), add(p.steerAngle);
      physics::WheelHit hit;
      // A wheel in the air adds no contact values, and `hit` is read only when there is contact.
      if (p.GetGroundHit(hit)) {
        add(hit.point), add(hit.normal), add(hit.forwardDir), add(hit.sidewaysDir);
        add(hit.force), add(hit.forwardSlip), add(hit.sidewaysSlip);
      }
      add(w->wheelModel->transform().localPosition());
      add(w->wheelModel->transform().localRotation());
    }
  }
  std::uint64_t hash() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

TEST_F(CarDrivingTest, DrivesThatTouchEveryTyreCaseRepeatToTheBit) {
  struct Phase {
    // Counted in steps of 0.02 s, so 400 is 8 s.
    int steps;
    vehicle::MOTX_Inputs inputs;
  };
  struct Case {
    const char* car;
    Vector3 at;
    int behavior;
    std::vector<Phase> phases;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      // Away, a swerve, a hard stop with ABS, a held brake into reverse, a handbrake turn.
      {"Hatchback",
       {0, 0.3f, 0},
       0,
       {{400, {.throttleInput = 1}},
        {90, {.throttleInput = 0.6f, .steerInput = -0.7f}},
        {90, {.throttleInput = 0.6f, .steerInput = 0.7f}},
        {150, {.brakeInput = 1}},
        {200, {.brakeInput = 1}},
        {200, {.throttleInput = 1}},
        {120, {.steerInput = 1, .handbrakeInput = 1}}},
       0xcd6d10aafc810adeull},
      // Drift handling: full throttle and full lock.
      {"SportsCar",
       {0, 0.3f, 0},
       1,
       {{240, {.throttleInput = 1}}, {300, {.throttleInput = 1, .steerInput = 1}}},
       0x49e4b87f31e36d9ull},
      // Over the ramp: every wheel in the air, then the landing.
      {"SportsCar", {30, 0.3f, -20}, 0, {{420, {.throttleInput = 1}}}, 0x73fdca9751d2e435ull},
      // Into the wall, then creeping with the clutch half down.
      {"Van",
       {-30, 0.3f, 0},
       0,
       {{480, {.throttleInput = 1}}, {120, {.throttleInput = 0.3f, .clutchInput = 0.6f}}},
       0x93b9b431c6606d8full},
  };
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    BuildTestGround();
    vehicle::CarController* car = spawn(c.car, c.at);
    car->SetBehavior(c.behavior);
    Trace trace;
    for (const Phase& phase : c.phases) {
      // Replaces the whole set of inputs, so a phase that names only the brake also lets go of
      // throttle and steering.
      HoldInputs(*car, phase.inputs);
      for (int i = 0; i < phase.steps; ++i) {
        step();
        trace.add(*car);
      }
    }
    // A mismatch prints the new figure in hex with its 0x prefix, in the form the table uses.
    // Exact bits can also change with compiler settings or the maths library, without any change
    // to the driving.
    EXPECT_EQ(trace.hash(), c.expected)
        << c.car << " at " << c.at.x << ": " << std::hex << std::showbase << trace.hash();
  }
}

TEST_F(CarDrivingTest, UnknownTemplateIsRefusedWithALogLine) {
  // Calls SpawnPlayerCar directly, as only the refusal matters and there is no car to settle.
  EXPECT_EQ(SpawnPlayerCar("Tractor", {}), nullptr);
  EXPECT_TRUE(engine::Debug::contains("No car template named \"Tractor\""));
}

}  // namespace
