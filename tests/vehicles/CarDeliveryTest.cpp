#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/vehicles/VehicleContent.h"
#include "gameplay/CarAids.h"
#include "gameplay/GameControllers.h"
#include "gameplay/StuntJumps.h"
#include "gameplay/WaterFailure.h"
#include "missions/Missions.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/ShellFixture.h"
#include "vehicles/CarDelivery.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/FuelAndDamage.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"

using engine::Debug;
using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;
using store::Prefs;

namespace {

constexpr int kGround = 8;
constexpr int kWater = 4;

GameObject* box(const std::string& name, Vector3 at, Vector3 size, int layer,
                bool trigger = false) {
  GameObject* o = GameObject::Create(name);
  o->layer = layer;
  o->transform().setPosition(at);
  auto* collider = o->AddComponent<physics::BoxCollider>();
  collider->setSize(size);
  collider->setTrigger(trigger);
  return o;
}

// Flat ground, the player at the origin and a spawner with 13 plain templates named Car0..Car12.
class CarDeliveryTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    box("Ground", {0, -0.5f, 0}, {400, 1, 400}, kGround);
    player = GameObject::Create("Player");
    spawner = GameObject::Create("CarSpawner")->AddComponent<NewCarSpawnerManager>();
    for (int i = 0; i < 13; ++i) {
      spawner->carPrefabs.emplace_back(GameObject::CreateTemplate("Car" + std::to_string(i)));
    }
    spawner->myPlayer = player.get();
    spawner->groundLayer = engine::LayerMask::Bit(kGround) | engine::LayerMask::Bit(kWater);
    step();
  }

  // Where the car dropped by one delivery stands, if one was made.
  std::optional<Vector3> deliver(int index = 0) {
    const GameObject* before = spawner->deliveredCar.get();
    spawner->SpawnCarPrefab(index);
    GameObject* car = spawner->deliveredCar.get();
    if (!car || car == before) return std::nullopt;
    return car->transform().position();
  }

  Ref<GameObject> player;
  Ref<NewCarSpawnerManager> spawner;
};

void expectAt(const std::optional<Vector3>& at, Vector3 expected) {
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, expected.x, 1e-3);
  EXPECT_NEAR(at->y, expected.y, 1e-3);
  EXPECT_NEAR(at->z, expected.z, 1e-3);
}

TEST_F(CarDeliveryTest, TheCarLandsAheadAtTheSpawnHeightFacingTheWorldsForward) {
  struct Case {
    float heading;
    bool crowded;  // a Default collider within 10 m of the first spot
    Vector3 expected;
  } cases[] = {
      {0, false, {0, 2, 10}},
      {90, false, {10, 2, 0}},
      {0, true, {0, 2, 17}},
      {180, true, {0, 2, -17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    player->transform().setRotation(Quaternion::Euler(0, c.heading, 0));
    Ref<GameObject> crowd =
        c.crowded ? box("Bench", player->transform().forward() * 5, {1, 1, 1}, 0) : nullptr;
    step();
    expectAt(deliver(), c.expected);
    EXPECT_NEAR(spawner->deliveredCar->transform().eulerAngles().y, 0, 1e-3);
    engine::Destroy(crowd);
    step();
  }
  EXPECT_EQ(analytics::Analytics::count("Car_Is_Claim"), 4);
}

// No ground, water, ground above the spawn height (the car would be made inside it) and a spot
// still blocked after the push: nothing is made, with the one warning.
TEST_F(CarDeliveryTest, AnUnsoundSpotMakesNoCar) {
  struct Case {
    const char* what;
    Vector3 at, size;
    int layer;
    bool trigger;
  } cases[] = {
      {"water", {0, 0.5f, 10}, {6, 2, 6}, kWater, true},
      {"roof", {0, 1.5f, 10}, {6, 3, 6}, kGround, false},
      {"wall after the push", {0, 2, 17}, {6, 4, 1}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<GameObject> obstacle = box(c.what, c.at, c.size, c.layer, c.trigger);
    step();
    Debug::clearHistory();
    EXPECT_FALSE(deliver().has_value());
    EXPECT_TRUE(Debug::contains("Couldn't find a suitable spawn point."));
    engine::Destroy(obstacle);
    step();
  }
  player->transform().setPosition({1000, 0, 0});  // off the ground
  EXPECT_FALSE(deliver().has_value());
  spawner->myPlayer = nullptr;  // the player's scene has gone
  EXPECT_FALSE(deliver().has_value());
  EXPECT_EQ(analytics::Analytics::count("Car_Is_Claim"), 0);
}

TEST_F(CarDeliveryTest, AnInvalidIndexOrMissingTemplateIsLoggedAndTheVideoStillShown) {
  testing_support::RecordingHandler* handler = addHandler();
  step();
  for (int index : {-1, 13}) {
    Debug::clearHistory();
    EXPECT_FALSE(deliver(index).has_value());
    EXPECT_TRUE(Debug::contains("Invalid car index: " + std::to_string(index) +
                                ". Must be between 0 and 12."));
  }
  spawner->carPrefabs[3] = nullptr;
  EXPECT_FALSE(deliver(3).has_value());
  EXPECT_TRUE(Debug::contains("Prefab is null."));
  EXPECT_EQ(handler->count("HideMediumBannerEvent"), 3);
  EXPECT_EQ(handler->count("ShowRewardedVideo") + handler->count("ShowRewardedInterstitialAd"), 3);
  // The video's reward pays nothing, and the delivery never waited for it.
  EXPECT_TRUE(deliver(4).has_value());
  handler->pay();
  EXPECT_EQ(analytics::Analytics::count("Car_Is_Claim"), 1);
}

TEST_F(CarDeliveryTest, TheFirstSpawnerOutlivesScenesAndLaterCopiesGo) {
  engine::SceneManager::Register(
      "Next", [] { GameObject::Create("CarSpawner")->AddComponent<NewCarSpawnerManager>(); });
  engine::SceneManager::LoadScene("Next");
  step(2);
  EXPECT_EQ(NewCarSpawnerManager::Instance(), spawner.get());
  EXPECT_EQ(engine::FindObjectsOfType<NewCarSpawnerManager>(true).size(), 1u);
  EXPECT_FALSE(spawner->myPlayer);  // the old scene's player went with it
}

TEST_F(CarDeliveryTest, TheDeliveryButtonRestsForItsCooldown) {
  auto* button = GameObject::Create("DeliverCar")->AddComponent<ui::Button>();
  auto* delivery = button->gameObject().AddComponent<carDeliveryButton>();
  delivery->button = button;
  delivery->carIndex = 5;
  delivery->cooldown = 30;
  button->AddListener([delivery] { delivery->Deliver(); });
  step();
  EXPECT_TRUE(button->Click());
  EXPECT_FALSE(button->Click());
  runFor(29.5f);
  EXPECT_FALSE(button->interactable);
  runFor(1);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(analytics::Analytics::count("Car_Is_Claim"), 2);
  EXPECT_EQ(spawner->deliveredCar->name, "Car5(Clone)");
}

// The offer with a showcase of two cars, a character that can drive and the spawner.
class SpecialCarOfferTest : public CarDeliveryTest {
 protected:
  void SetUp() override {
    CarDeliveryTest::SetUp();
    handler = addHandler();
    GameObject::Create("MOTX_SceneManager")->AddComponent<vehicle::SceneManager>();
    GameObject::Create("Timer")->AddComponent<TimerScriptAD>();
    fuel = GameObject::Create("FuelPanel")->AddComponent<FuelSystem>();
    damage = GameObject::Create("DamagePanel")->AddComponent<DamageSystem>();
    jumper = GameObject::Create("SpringJumper")->AddComponent<SpringJumper>();
    police = GameObject::Create("Police")->AddComponent<PoliceStarsManage>();
    hub = GameObject::Create("LevelHub")->AddComponent<gameManager>();
    missions = GameObject::Create("Missions")->AddComponent<MissionManager>();
    detection = player->AddComponent<controllerDetection>();
    missions->detector = detection.get();
    GameObject* panel = GameObject::Create("Offer");
    panel->SetActive(false);
    offer = panel->AddComponent<LuxyCars>();
    offer->carNameText = GameObject::Create("Name")->AddComponent<ui::Text>();
    offer->carImage = GameObject::Create("Picture")->AddComponent<ui::Image>();
    offer->replaceCar = detection.get();
    offer->onVantorPlayer = spawner.get();
    for (const char* name : {"Alpha", "Beta"}) {
      GameObject* drive = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), name);
      drive->AddComponent<FuelTank>();
      drive->AddComponent<DamgerOnMyCar>();
      // The jump assistant keeps one at a time: a second one removes its own car.
      drive->AddComponent<VehicleController>();
      GameObject* parked = GameObject::CreateTemplate(std::string("Parked") + name);
      GameObject* entry = GameObject::Create("EntryTrigger", parked);
      entry->AddComponent<controllerCollision>();
      offer->cars.push_back({drive, parked, std::string(name) + ".png", name});
    }
    step();
  }

  void open() {
    offer->gameObject().SetActive(true);
    step();
  }
  void takeByVideo() {
    offer->SpawnCar();
    handler->pay();
    step();
  }

  testing_support::RecordingHandler* handler = nullptr;
  Ref<FuelSystem> fuel;
  Ref<DamageSystem> damage;
  Ref<SpringJumper> jumper;
  Ref<PoliceStarsManage> police;
  Ref<gameManager> hub;
  Ref<MissionManager> missions;
  Ref<controllerDetection> detection;
  Ref<LuxyCars> offer;
};

TEST_F(SpecialCarOfferTest, WithoutASpecialCarEachVideoDropsTheNextSpecialOne) {
  for (int expected : {9, 10, 11, 12, 9}) {
    open();
    takeByVideo();
    ASSERT_TRUE(spawner->deliveredCar);
    EXPECT_EQ(spawner->deliveredCar->name, "Car" + std::to_string(expected) + "(Clone)");
    EXPECT_FALSE(offer->gameObject().activeSelf());
  }
  EXPECT_EQ(offer->offered(), 1);  // five rewards over two showcase cars
  EXPECT_EQ(analytics::Analytics::count("Luxy_Car_Is_Spawn"), 5);
  EXPECT_NEAR(engine::Find<TimerScriptAD>()->myFloat, 60, 0.1);
}

TEST_F(SpecialCarOfferTest, OpeningShowsTheOfferedCar) {
  open();
  EXPECT_EQ(offer->carNameText->text, "Alpha");
  EXPECT_EQ(offer->carImage->sprite, "Alpha.png");
  offer->cars.clear();
  offer->gameObject().SetActive(false);
  Debug::clearHistory();
  open();
  EXPECT_TRUE(Debug::contains("There are no cars in the list."));
}

TEST_F(SpecialCarOfferTest, DecliningShowsAnInterstitialAndClosesTheOffer) {
  open();
  engine::Time::setTimeScale(0);
  offer->cancel();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("adShowMore"), 5);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
  EXPECT_FALSE(offer->gameObject().activeSelf());
  EXPECT_NEAR(engine::Find<TimerScriptAD>()->myFloat, 60, 0.1);
  EXPECT_EQ(analytics::Analytics::count("Luxy_Car_Is_Not_Spawn"), 1);
  EXPECT_EQ(offer->nextSpecial(), 9);
}

// A video skipped pays nothing; one finished after the scene went pays nothing either.
TEST_F(SpecialCarOfferTest, AVideoNotWatchedOrPaidAfterTheSceneWentGivesNoCar) {
  open();
  offer->SpawnCar();
  handler->pendingReward = {};  // skipped
  step();
  EXPECT_FALSE(spawner->deliveredCar);
  EXPECT_TRUE(offer->gameObject().activeSelf());  // still open to decline or try again

  offer->SpawnCar();
  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  step(2);
  handler->pay();
  step();
  EXPECT_FALSE(spawner->deliveredCar);
  EXPECT_EQ(analytics::Analytics::count("Luxy_Car_Is_Spawn"), 0);
}

TEST_F(SpecialCarOfferTest, TheExchangeSwapsTheDrivenCarOnTheSpotAndHandsItOver) {
  GameObject* driven =
      engine::Instantiate(*offer->cars[0].carObject, {5, 0, 8}, Quaternion::Euler(0, 30, 0));
  detection->obj1 = driven;
  offer->myCar = driven;
  step();
  open();
  takeByVideo();

  ASSERT_TRUE(offer->myCar);
  GameObject* car = offer->myCar.get();
  EXPECT_NE(car, driven);
  EXPECT_TRUE(car->activeInHierarchy());
  EXPECT_NEAR(car->transform().position().x, 5, 1e-3);
  EXPECT_NEAR(car->transform().eulerAngles().y, 30, 1e-2);
  EXPECT_EQ(detection->obj1.get(), car);
  auto* controller = car->GetComponent<vehicle::CarController>();
  EXPECT_EQ(vehicle::SceneManager::Instance()->activePlayerVehicle.get(), controller);
  // The new car kept its jump assistant: the old one was gone before it was made.
  EXPECT_EQ(VehicleController::Instance(), car->GetComponent<VehicleController>());
  // Everything that followed the old car follows the new one.
  EXPECT_EQ(missions->myCar(), car);
  EXPECT_EQ(fuel->fuelTank.get(), car->GetComponent<FuelTank>());
  EXPECT_EQ(damage->currentCarDamageSystem.get(), car->GetComponent<DamgerOnMyCar>());
  EXPECT_EQ(jumper->carController.get(), controller);
  EXPECT_EQ(police->playerTransform.get(), car);
  EXPECT_EQ(hub->playerCar.get(), car);
  ASSERT_TRUE(detection->controller);
  EXPECT_EQ(detection->controller->parentObject()->name, "ParkedAlpha(Clone)");
  EXPECT_FALSE(detection->controller->parentObject()->activeSelf());
  EXPECT_TRUE(offer->gameObject().activeSelf());  // stays open after an exchange
  EXPECT_FALSE(spawner->deliveredCar);
  EXPECT_EQ(offer->offered(), 1);
  EXPECT_EQ(offer->nextSpecial(), 10);
  EXPECT_EQ(analytics::Analytics::count("Luxy_Car_Is_Spawn"), 1);
}

// Where the reward could not pay out: nothing is made, nothing advances and nothing is paid.
TEST_F(SpecialCarOfferTest, AnOfferThatCannotPayOutShowsNoVideoOrKeepsItsCar) {
  // On foot facing a wall: no spot ahead, so no video; the panel stays open.
  Ref<GameObject> wall = box("Wall", {0, 2, 10}, {30, 4, 30}, 0);
  step();
  open();
  offer->SpawnCar();
  EXPECT_FALSE(handler->pendingReward);
  EXPECT_TRUE(offer->gameObject().activeSelf());
  engine::Destroy(wall);
  step();

  // The spot is taken while the video plays: the special car stays on offer.
  offer->SpawnCar();
  wall = box("Wall", {0, 2, 10}, {30, 4, 30}, 0);
  step();
  handler->pay();
  step();
  EXPECT_FALSE(spawner->deliveredCar);
  EXPECT_TRUE(offer->gameObject().activeSelf());
  EXPECT_EQ(offer->offered(), 0);
  EXPECT_EQ(offer->nextSpecial(), 9);
  EXPECT_EQ(analytics::Analytics::count("Luxy_Car_Is_Spawn"), 0);
  EXPECT_NEAR(engine::Find<TimerScriptAD>()->myFloat, 60, 0.1);  // the video did play

  // In the water the level has failed: no video, and the offer closes for the failed panel.
  hub->levelFailed = true;
  handler->pendingReward = {};  // the drop's own video, which pays nothing
  offer->SpawnCar();
  EXPECT_FALSE(handler->pendingReward);
  EXPECT_FALSE(offer->gameObject().activeSelf());
}

}  // namespace
