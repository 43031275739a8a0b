/*
 * Covers what happens when a player or a car enters water. In the first group a failedLevel
 * trigger marks the level failed, turns on the camera filters, slows the body and opens the failed
 * panel a second later. In the second group a trigger on the car itself makes the driver get out,
 * hides the car's entry point and removes the car after ten seconds. Most tests call
 * OnTriggerEnter directly, so the delays are measured from a known moment; one lets physics
 * deliver the contact.
 */
#include <gtest/gtest.h>

#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/character/Character.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::Ref;

namespace {

class WaterFailureTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The hub and the trigger get their references while the batch is open, so neither starts with
    // empty fields.
    engine::Batch batch;
    hub = GameObject::Create("hub")->AddComponent<gameManager>();
    auto* camera = GameObject::Create("gameplay camera");
    hub->_inWaterEffect._waterEffect = camera->AddComponent<render::WaterDistortionFilter>();
    hub->_inWaterEffect._waterColor = camera->AddComponent<render::ColorClampFilter>();
    // Both filters start off, so finding them on later is the trigger's doing.
    hub->_inWaterEffect._waterEffect->setEnabled(false);
    hub->_inWaterEffect._waterColor->setEnabled(false);
    auto* pool = GameObject::Create("pool");
    pool->transform().setPosition({0, 0, 50});  // out of reach unless a test moves it
    auto* volume = pool->AddComponent<physics::BoxCollider>();
    volume->setTrigger(true);
    volume->setSize({10, 2, 10});
    water = pool->AddComponent<failedLevel>();
    water->failedPanel = GameObject::Create("failed panel");
    water->failedPanel->SetActive(false);
    water->waterSound = pool->AddComponent<audio::AudioSource>();
  }

  // A player's car: body on the root, marker and collider on the root, its audio on a child.
  physics::Collider* makeCar() {
    auto* car = GameObject::Create("car");
    car->layer = waterEffect::kPlayerCarLayer;
    // Kept in the fixture so that a test can read the drag of whichever body was made last.
    body = car->AddComponent<physics::Rigidbody>();
    auto* marker = car->AddComponent<waterEffect>();
    marker->_CarAudio = GameObject::Create("audio", car)->AddComponent<vehicle::Audio>();
    return car->AddComponent<physics::BoxCollider>();
  }

  physics::Collider* makeCharacter() {
    auto* character = GameObject::Create("character");
    character::WalkingCharacter::AddTo(*character);
    body = character->GetComponent<physics::Rigidbody>();
    return character->GetComponent<physics::Collider>();
  }

  // True only with both filters on, so a false result does not prove that both are off.
  bool filtersOn() const {
    return hub->_inWaterEffect._waterEffect->enabled() &&
           hub->_inWaterEffect._waterColor->enabled();
  }
  static int failures() { return analytics::Analytics::count("EnterWater_Failed"); }

  gameManager* hub = nullptr;
  failedLevel* water = nullptr;
  physics::Rigidbody* body = nullptr;
};

TEST_F(WaterFailureTest, ACarSinksAndFailsTheLevelOnce) {
  physics::Collider* car = makeCar();
  step();
  water->OnTriggerEnter(*car);
  EXPECT_TRUE(hub->levelFailed);
  EXPECT_TRUE(water->waterSound->isPlaying());
  EXPECT_TRUE(filtersOn());
  EXPECT_FLOAT_EQ(body->drag, 0.8f);
  runFor(0.9f);
  EXPECT_FALSE(water->failedPanel->activeSelf()) << "a second passes first";
  // Comes 0.9 s into the one second wait. If it restarted the wait, the panel would still be
  // hidden at 1.1 s, and if it began a second one, the count below would reach 2.
  water->OnTriggerEnter(*car);  // another of the car's colliders, or the car again
  runFor(0.2f);
  EXPECT_TRUE(water->failedPanel->activeSelf());
  auto* audio = car->GetComponentInChildren<vehicle::Audio>(true);
  EXPECT_FALSE(audio->gameObject().activeSelf()) << "the engine falls silent";
  // Long enough for a second failure, had one been queued, to show up in the count.
  runFor(2);
  EXPECT_EQ(failures(), 1);
}

TEST_F(WaterFailureTest, TheWalkingCharacterFailsEachTimeItFallsIn) {
  physics::Collider* character = makeCharacter();
  step();
  water->OnTriggerEnter(*character);
  // Unlike the car, the character has no once-only guard: two entries give two failures.
  water->OnTriggerEnter(*character);
  EXPECT_FLOAT_EQ(body->drag, 0.8f);
  runFor(1.1f);
  EXPECT_EQ(failures(), 2);
  EXPECT_TRUE(water->failedPanel->activeSelf());
}

TEST_F(WaterFailureTest, OtherObjectsDoNotFail) {
  struct Case {
    const char* name;
    int layer;
    bool marker;
  };
  // Each case lacks at least one of the two things that identify a player's car: the first has the
  // marker without the layer, the second the layer without the marker, the third neither.
  for (Case c : {Case{"traffic car", 0, true}, Case{"car on layer 21 without marker", 21, false},
                 Case{"rock", 0, false}}) {
    auto* o = GameObject::Create(c.name);
    o->layer = c.layer;
    if (c.marker) o->AddComponent<waterEffect>();
    water->OnTriggerEnter(*o->AddComponent<physics::SphereCollider>());
  }
  runFor(1.5f);
  EXPECT_FALSE(hub->levelFailed);
  EXPECT_FALSE(filtersOn());
  EXPECT_EQ(failures(), 0);
}

TEST_F(WaterFailureTest, PauseHoldsTheFailurePanel) {
  physics::Collider* car = makeCar();
  step();
  water->OnTriggerEnter(*car);
  // The wait runs on game time, so three seconds of frames at scale 0 use up none of it. After the
  // pause it still needs its full second, which the 1.1 s run covers.
  engine::Time::setTimeScale(0);
  runFor(3);
  EXPECT_FALSE(water->failedPanel->activeSelf());
  engine::Time::setTimeScale(1);
  runFor(1.1f);
  EXPECT_TRUE(water->failedPanel->activeSelf());
}

TEST_F(WaterFailureTest, WalkingIntoThePoolFailsTheLevel) {
  GameObject* ground = GameObject::Create("ground");
  // A box one unit high centred at -0.5 puts the walking surface at y = 0.
  ground->transform().setPosition({0, -0.5f, 0});
  ground->AddComponent<physics::BoxCollider>()->setSize({100, 1, 100});
  // The pool is 10 deep along z, so its near face lies at z = 5, straight ahead of the character,
  // which starts at the origin and walks along +z.
  water->transform().setPosition({0, 0, 10});
  physics::Collider* character = makeCharacter();
  auto* input = GameObject::Create("controls")->AddComponent<character::CharacterInput>();
  character->GetComponent<character::WalkingCharacter>()->input = input;
  input->move = {0, 1};
  runFor(4);
  EXPECT_TRUE(hub->levelFailed);
  EXPECT_EQ(failures(), 1);
}

// The character's car switcher, as the water trigger on a car uses it.
struct FakeSwitcher : engine::Component, CarSwitcher {
  // A count rather than a flag, so that a second call would be noticed.
  int exits = 0;
  void getOutBtn() override { ++exits; }
};

class CarInWaterTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    car = GameObject::Create("car");
    entry = GameObject::Create("entry trigger", car.get());
    entry->tag = "Collectable";
    trigger = entry->AddComponent<controllerCollision>();
  }

  static physics::Collider* touching(const char* tag) {
    auto* o = GameObject::Create(tag);
    o->tag = tag;
    return o->AddComponent<physics::BoxCollider>();
  }

  // These are Refs because the tests outlive the car: a Ref tests false once its object is
  // destroyed, where a raw pointer would dangle.
  Ref<GameObject> car, entry;
  controllerCollision* trigger = nullptr;
};

TEST_F(CarInWaterTest, WaterThrowsTheDriverOutAndRemovesTheCarLater) {
  auto* manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
  auto* switcher = GameObject::Create("character")->AddComponent<FakeSwitcher>();
  // The trigger is never handed the switcher; the manager holds the link to it.
  manager->_controllerDetection = switcher;
  trigger->OnTriggerEnter(*touching("Untagged"));
  EXPECT_EQ(switcher->exits, 0);
  EXPECT_TRUE(entry->activeSelf());
  trigger->OnTriggerEnter(*touching("Water"));
  EXPECT_EQ(switcher->exits, 1);
  EXPECT_FALSE(entry->activeSelf());
  // The entry point goes at once but the car stays for ten seconds, so 9.9 s finds it and 10.1 s
  // does not. The removal therefore must not depend on the entry object staying active.
  runFor(9.9f);
  EXPECT_TRUE(car);
  runFor(0.2f);
  EXPECT_FALSE(car);
}

TEST_F(CarInWaterTest, WithoutASwitcherTheCarStillGoes) {
  trigger->OnTriggerEnter(*touching("Water"));
  runFor(10.1f);
  EXPECT_FALSE(car);
}

}  // namespace
