/*
 * Drives the spike spawner, its strip, the pursuit contact and the arrest check through simulated
 * frames, then looks at what has changed in the world. The strip tests place a roadside object and
 * a camera; the chase tests spawn cars on a test ground and let them drive, ram or stand still.
 * Wear is read from an image's fill, an arrest from its flag and from the delayed call it leaves
 * on the level. Tests that loop over cases call SetUp and TearDown themselves, so each case's
 * objects belong between those two calls.
 */
#include "world/PursuitUnits.h"

#include <gtest/gtest.h>

#include <string>

#include "content/vehicles/VehicleContent.h"
#include "gameplay/GameControllers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/ShellFixture.h"
#include "world/PoliceStars.h"

using engine::GameObject;
using math::Vector3;

namespace {

// ---- spike strips ----

class SpikeSpawnerTest : public testing_support::EngineFixture {
 protected:
  static void camera(Vector3 at) {
    GameObject* eye = GameObject::Create("Camera");
    eye->tag = "MainCamera";
    eye->transform().setPosition(at);
    eye->AddComponent<render::Camera>();
  }
  static PoliceSpikeSpawner* spawnerAt(Vector3 at) {
    engine::Batch batch;
    GameObject* road = GameObject::Create("Roadside");
    road->transform().setPosition(at);
    auto* spawner = road->AddComponent<PoliceSpikeSpawner>();
    // These two children stay under the road, so the limit of 3 checked in timeline leaves room
    // for one laid copy.
    spawner->spike = GameObject::Create("Spike", road);
    spawner->spikeSpawnPoint = GameObject::Create("SpikePoint", road);
    return spawner;
  }
  // Whether a strip lies on the road at each whole second from the spawner's first frame.
  static std::string timeline(PoliceSpikeSpawner& spawner, int seconds) {
    step();  // the first frame starts the cycle
    std::string shown;
    for (int s = 0; s < seconds; ++s) {
      // Reading half a second into each second, at 0.5, 1.5, 2.5 s and so on, stays clear of the
      // moments when the strip comes and goes.
      runFor(0.5f);
      shown += spawner.shownSpike() ? '#' : '.';
      // Never more than the template and one copy under the parent.
      EXPECT_LE(spawner.transform().childCount(), 3);
      runFor(0.5f);
    }
    return shown;
  }
};

TEST_F(SpikeSpawnerTest, AStripLiesFiveSecondsInTenOnlyFarFromTheCamera) {
  struct Case {
    float distance;
    bool optimization;
    const char* expected;
  };
  // Twenty samples cover two cycles of ten seconds: those from 0.5 to 4.5 s find a strip, those
  // from 5.5 to 9.5 s none. The other two cases each change one thing, the distance or the flag.
  for (Case c : {Case{150, true, "#####.....#####....."}, Case{50, true, "...................."},
                 Case{150, false, "...................."}}) {
    SetUp();
    camera({});
    PoliceSpikeSpawner* spawner = spawnerAt({c.distance, 0, 0});
    spawner->optimization = c.optimization;
    EXPECT_EQ(timeline(*spawner, 20), c.expected)
        << c.distance << " m, optimization " << c.optimization;
    EXPECT_FALSE(spawner->spike->activeSelf()) << "the template stays hidden";
    TearDown();
  }
}

TEST_F(SpikeSpawnerTest, WithoutACameraAtTheStartItNeverLaysOne) {
  PoliceSpikeSpawner* spawner = spawnerAt({150, 0, 0});
  // The spawner's first frame runs while no camera exists. The one added next is 150 m away, far
  // enough for a strip, so twelve empty samples show that it is not looked up again.
  step();
  camera({});
  EXPECT_EQ(timeline(*spawner, 12), "............");
}

TEST_F(SpikeSpawnerTest, ADisabledSpawnerTakesItsStripAway) {
  camera({});
  PoliceSpikeSpawner* spawner = spawnerAt({150, 0, 0});
  runFor(1);
  // A Ref reads false once its object is destroyed but stays true for a hidden one, so the last
  // check demands that the strip be destroyed.
  engine::Ref<GameObject> strip = spawner->shownSpike();
  ASSERT_TRUE(strip);
  spawner->gameObject().SetActive(false);
  step();
  EXPECT_FALSE(strip);
}

// ---- cars in a chase ----

class ChaseCarsTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    content::BuildTestGround();
    tpl = content::CarTemplate("Hatchback");
  }
  vehicle::CarController* car(Vector3 at, bool player) const {
    return vehicle::VehicleSpawner::SpawnVehicle(*tpl, at, {}, player, true, true);
  }
  static ParticalsEmissionReduction* wearBar(vehicle::CarController& on) {
    auto* wear = on.gameObject().AddComponent<ParticalsEmissionReduction>();
    wear->Player = true;
    wear->filler = GameObject::Create("Bar")->AddComponent<ui::Image>();
    wear->filler->fillAmount = 1;
    wear->hSliderValue_1 = 0.1f;
    return wear;
  }
  static GameObject* spikeStrip(Vector3 at) {
    GameObject* strip = GameObject::Create("SpikeStrip");
    strip->transform().setPosition(at);
    auto* box = strip->AddComponent<physics::BoxCollider>();
    box->setTrigger(true);
    box->setSize({6, 1.2f, 1});
    strip->AddComponent<SpikeStrip>();
    return strip;
  }

  const GameObject* tpl = nullptr;
};

// A strip crossed at speed bursts the tyres: the car accelerates less, and the repair of the
// fine gives the grip back.
TEST_F(ChaseCarsTest, ACrossedStripBurstsTheTyresUntilTheFineRepairsThem) {
  vehicle::CarController* intact = car({-10, 0.3f, 0}, false);
  vehicle::CarController* driven = car({10, 0.3f, 0}, true);
  ParticalsEmissionReduction* wear = wearBar(*driven);
  // The strip is 6 wide around x = 10, so it reaches from 7 to 13, across the driven car's path
  // and clear of the intact car at x = -10.
  spikeStrip({10, 0.6f, 15});
  intact->throttleInput_P = driven->throttleInput_P = 1;
  runFor(8);
  auto* tyres = driven->GetComponent<BurstTyres>();
  ASSERT_NE(tyres, nullptr) << "the strip did nothing";
  EXPECT_TRUE(tyres->burst());
  EXPECT_LT(driven->speed, intact->speed - 5) << "a car on burst tyres is slower";
  EXPECT_FLOAT_EQ(wear->filler->fillAmount, 0.9f) << "the strip is one hit on the bar";
  physics::WheelCollider* wheel = driven->AllWheelColliders().front()->wheelCollider();
  // Read while the tyres are burst: divided by kGripShare, it gives the grip the wheel must have
  // after the repair.
  const float burstGrip = wheel->sidewaysFriction.stiffness;

  GameObject* root = GameObject::Create("Police");
  auto* police = root->AddComponent<PoliceStarsManage>();
  police->starActiveNumber = 1;
  police->deactivatePoliceStars();
  EXPECT_FALSE(tyres->burst());
  EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, burstGrip / BurstTyres::kGripShare);
  EXPECT_FLOAT_EQ(driven->Rigid()->drag, intact->Rigid()->drag);
}

// A pursuit car that rams the driven car takes a hit off its bar; ramming another car does not.
TEST_F(ChaseCarsTest, PursuitContactWearsOnlyTheDrivenCarsBar) {
  // The runs differ in the player flag given at the spawn. wearBar sets its own Player field to
  // true in both, so that field is not what spares the second car.
  for (bool player : {true, false}) {
    SetUp();
    vehicle::CarController* quarry = car({0, 0.3f, 30}, player);
    ParticalsEmissionReduction* wear = wearBar(*quarry);
    vehicle::CarController* chaser = car({0, 0.3f, 0}, false);
    chaser->gameObject().AddComponent<PursuitContact>();
    auto* ai = GameObject::Create("AI", &chaser->gameObject())->AddComponent<vehicle::AIDriver>();
    ai->targets = {&quarry->gameObject()};
    ai->targetSpeed = 40;
    // The AI driver sits on a child added after the spawn, so the car gathers its components once
    // more.
    chaser->GetAllComponents();
    runFor(6);
    // The cars start 30 apart. Without this check, an untouched bar in the second run could mean
    // that the chaser never arrived.
    EXPECT_LT(Vector3::Distance(quarry->transform().position(), chaser->transform().position()), 6)
        << "the chaser reached the car";
    if (player) {
      EXPECT_LT(wear->filler->fillAmount, 1);
    } else {
      EXPECT_FLOAT_EQ(wear->filler->fillAmount, 1);
    }
    TearDown();
  }
}

// Two shown pursuit cars beside a car that has stood still long enough start the busted
// sequence; one car, a moving car or no stars do not.
TEST_F(ChaseCarsTest, TwoPursuitCarsBoxingAStoppedCarInArrestThePlayer) {
  struct Case {
    const char* what;
    int pursuers;
    bool moving;
    int stars;
    bool arrested;
  };
  for (Case c : {Case{"boxed in", 2, false, 1, true}, Case{"one car", 1, false, 1, false},
                 Case{"driving on", 2, true, 1, false}, Case{"not wanted", 2, false, 0, false}}) {
    SetUp();
    auto* level = GameObject::Create("Level")->AddComponent<GameManager>();
    vehicle::CarController* driven = car({0, 0.3f, 0}, true);
    GameObject* root = GameObject::Create("Police");
    auto* police = root->AddComponent<PoliceStarsManage>();
    police->starActiveNumber = c.stars;
    for (int i = 0; i < c.pursuers; ++i) {
      // Children of the driven car, so they stay beside it.
      GameObject* pursuer = GameObject::Create("Pursuer", &driven->gameObject());
      pursuer->transform().setLocalPosition({i == 0 ? -3.0f : 3.0f, 0, 0});
      police->policeCarPrefabs.emplace_back(pursuer);
    }
    auto* arrest = root->AddComponent<PoliceArrest>();
    arrest->police = police;
    driven->throttleInput_P = c.moving ? 1 : 0;
    // The two runs end half a second before and half a second after holdSeconds, so an arrest that
    // comes too early fails too.
    runFor(arrest->holdSeconds - 0.5f);
    EXPECT_FALSE(arrest->arrested()) << c.what << ": not yet";
    runFor(1);
    EXPECT_EQ(arrest->arrested(), c.arrested) << c.what;
    EXPECT_EQ(level->IsInvoking("IsBust"), c.arrested) << c.what;
    TearDown();
  }
}

}  // namespace
