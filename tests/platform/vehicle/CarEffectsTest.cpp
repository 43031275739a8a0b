#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "support/EngineFixture.h"

using math::Vector3;

namespace {

class CarEffectsTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    content::BuildTestGround();
    car = content::SpawnPlayerCar("Hatchback", {0, 0.3f, 0});
    runFor(1);  // settled on the springs
  }

  vehicle::CarController* car = nullptr;
};

TEST_F(CarEffectsTest, TheSkidMarkRingKeepsTheNewestInOrder) {
  vehicle::SkidMarks marks;
  for (int i = 0; i < vehicle::SkidMarks::kCapacity + 6; ++i) {
    marks.Lay({{}, static_cast<float>(i)});
  }
  ASSERT_EQ(marks.count(), vehicle::SkidMarks::kCapacity);
  EXPECT_EQ(marks[0].opacity, 6);
  EXPECT_EQ(marks[vehicle::SkidMarks::kCapacity - 1].opacity, vehicle::SkidMarks::kCapacity + 5);
}

// Idling, revving and switched off: the pitch follows the revs, the volume the throttle.
TEST_F(CarEffectsTest, TheEngineSoundFollowsRevsAndThrottle) {
  audio::AudioSource& sound = *car->Audio()->engineSound;
  const vehicle::Audio& audio = *car->Audio();
  EXPECT_NEAR(sound.pitch, audio.minPitch, 0.05f);
  EXPECT_NEAR(sound.volume, audio.idleVolume, 0.02f);

  content::HoldInputs(*car, {.throttleInput = 1});
  runFor(2);
  EXPECT_GT(sound.pitch, audio.minPitch + 0.3f);
  EXPECT_LE(sound.pitch, audio.maxPitch);
  EXPECT_NEAR(sound.volume, 1, 0.02f);

  car->KillEngine();
  runFor(1);
  EXPECT_NEAR(sound.volume, 0, 0.01f);
}

// Exhaust at an absurd rate fills the pool and no further; with the engine off the puffs die
// out.
TEST_F(CarEffectsTest, ThePuffPoolFillsAndEmpties) {
  vehicle::Particles& particles = *car->Particles();
  EXPECT_GT(particles.alive(), 0);  // idling exhaust
  particles.exhaustRate = 10000;
  step(3);
  EXPECT_EQ(particles.alive(), vehicle::Particles::kPoolSize);
  car->KillEngine();
  runFor(particles.lifetime + 0.1f);
  EXPECT_EQ(particles.alive(), 0);
}

// The shown wheel turns with the steering and sits where the suspension holds the wheel.
TEST_F(CarEffectsTest, TheShownWheelFollowsSteeringAndSuspension) {
  vehicle::WheelCollider& wheel = *car->FrontAxle()->leftWheelCollider;
  content::HoldInputs(*car, {.steerInput = 1});
  runFor(1);
  const engine::Transform& model = wheel.wheelModel->transform();
  EXPECT_NEAR(model.localEulerAngles().y, wheel.wheelCollider()->steerAngle, 0.5f);
  EXPECT_GT(wheel.wheelCollider()->steerAngle, 10);
  EXPECT_LT(Vector3::Distance(model.position(), wheel.wheelCollider()->wheelCenter()), 0.01f);
}

// The shown wheel's turn made the quick way is Euler's to the bit, signed zeros and all.
TEST(SteerAndRollTest, MatchesEulerToTheBit) {
  auto bits = [](math::Quaternion q) {
    return std::vector<std::uint32_t>{
        std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  auto check = [&](float steer, float roll) {
    math::Quaternion slow =
        math::Quaternion::Euler(0, steer, 0) * math::Quaternion::Euler(roll, 0, 0);
    EXPECT_EQ(bits(vehicle::SteerAndRoll(steer, roll)), bits(slow))
        << "steer " << steer << ", roll " << roll;
  };
  // Every pair of the angles where zeros, tiny products or no number at all could tell.
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> edges = {0,   -0.0f, 1e-20f, -1e-20f, 1e-36f,       -1e-40f,
                                    90,  -90,   180,    -180,    360,          -359.99f,
                                    720, 1e9f,  inf,    -inf,    std::nanf("")};
  for (float steer : edges) {
    for (float roll : edges) check(steer, roll);
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> steers(-45, 45), rolls(-360, 360);
  for (int i = 0; i < 5000; ++i) {
    float roll = rolls(random);
    check(steers(random), roll);
    check(0, roll);  // the wheels that do not steer
    check(-0.0f, roll);
  }
}

}  // namespace
