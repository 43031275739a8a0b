/*
 * Checks what kills a character and what its death does to the rest of it. Collisions are played
 * by calling OnTriggerEnter directly with the car's collider, so the outcome depends on the
 * velocity set on the body and not on a physics step.
 */
#include <gtest/gtest.h>

#include "platform/character/Character.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class HealthTest : public testing_support::EngineFixture {};

// A body running into the character kills it from the kill speed up, once; a kinematic one (a
// walker) never does.
TEST_F(HealthTest, ABodyAtTheKillSpeedKillsOnce) {
  struct Case {
    float kmh;
    bool kinematic;
    int deaths;
  };
  for (Case c : {Case{15, false, 0}, Case{20.5f, false, 1}, Case{60, true, 0}}) {
    // Each case starts from a fresh scene, within the fixture's own SetUp and TearDown.
    SetUp();
    auto* health = GameObject::Create("person")->AddComponent<character::Health>();
    int deaths = 0;
    health->onDeath = [&deaths] { ++deaths; };
    GameObject* car = GameObject::Create("car");
    auto* body = car->AddComponent<physics::Rigidbody>();
    body->isKinematic = c.kinematic;
    auto* box = car->AddComponent<physics::BoxCollider>();
    // Velocity is in metres per second: 20.5 km/h becomes about 5.7.
    body->setVelocity({0, 0, c.kmh / 3.6f});
    health->OnTriggerEnter(*box);
    // The second touch must not report another death.
    health->OnTriggerEnter(*box);
    EXPECT_EQ(deaths, c.deaths) << c.kmh << " km/h";
    EXPECT_EQ(health->dead(), c.deaths > 0) << c.kmh << " km/h";
    TearDown();
  }
}

TEST_F(HealthTest, AKilledWalkerStopsWalking) {
  GameObject* person = GameObject::Create("person");
  auto* walker = character::WalkingCharacter::AddTo(*person);
  auto* health = person->AddComponent<character::Health>();
  health->Kill();
  EXPECT_FALSE(walker->enabled());
  EXPECT_TRUE(health->dead());
}

}  // namespace
