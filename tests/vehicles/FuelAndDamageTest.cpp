/*
 * Runs the cars' fuel and health, the two gauge panels and the refuelling parts through simulated
 * frames and checks the levels, the preference store and the time scale. A typical case writes
 * levels to the store, builds panels and cars, steps once so the stored levels are in place, then
 * sets a speed or calls a method. Panels follow a car only after it is handed to them, and both
 * write the same global time scale, so the order of hand-overs, steps and updates decides what a
 * case sees. Cases run in a loop reset the engine at the start of each pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "gameplay/Collaborators.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/FuelTank.h"
#include "support/VehicleFixture.h"
#include "vehicles/FuelAndDamage.h"

using engine::Batch;
using engine::GameObject;
using engine::Time;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

// Plain pointers that own nothing; the looping tests build a new car after each engine reset and
// keep none across it.
struct Car {
  vehicle::CarController* controller;
  FuelTank* fuel;
  DamgerOnMyCar* health;
};

// A car whose controller is off, so its speed stays as a test sets it.
Car makeCar(const std::string& id = "Car1") {
  Batch batch;
  GameObject* root = GameObject::Create("Car");
  Car car{root->AddComponent<vehicle::CarController>(), root->AddComponent<FuelTank>(),
          root->AddComponent<DamgerOnMyCar>()};
  // The id is the prefix of the store keys, Car1_Fuel and Car1_Health, so it has to be set before
  // the components read their levels. Two cars given the same id work on the same stored values.
  car.fuel->carID = id;
  car.health->carID = id;
  car.controller->setEnabled(false);
  return car;
}

struct Panels {
  FuelSystem* fuel;
  DamageSystem* damage;
};

Panels makePanels() {
  Batch batch;
  GameObject* canvas = GameObject::Create("Panels");
  auto* fuel = canvas->AddComponent<FuelSystem>();
  fuel->fuelGauge = GameObject::Create("FuelGauge", canvas)->AddComponent<ui::Image>();
  fuel->fuelPanel = GameObject::Create("FuelPanel", canvas);
  fuel->refillWithAdButton =
      GameObject::Create("Refill", fuel->fuelPanel.get())->AddComponent<ui::Button>();
  // Only the fuel panel is hidden by hand. The damage panel is left as created, and a gauge update
  // for a sound car is expected to leave it hidden.
  fuel->fuelPanel->SetActive(false);
  auto* damage = canvas->AddComponent<DamageSystem>();
  damage->damageGauge = GameObject::Create("DamageGauge", canvas)->AddComponent<ui::Image>();
  damage->damagePanel = GameObject::Create("DamagePanel", canvas);
  damage->repairWithAdButton =
      GameObject::Create("Repair", damage->damagePanel.get())->AddComponent<ui::Button>();
  return {fuel, damage};
}

// The velocity lies along x alone, so its length is exactly the given speed. The rest of the
// collision keeps its defaults.
physics::Collision hit(float speed, GameObject* other = nullptr) {
  physics::Collision c;
  c.gameObject = other;
  c.relativeVelocity = {speed, 0, 0};
  return c;
}

class FuelAndDamageTest : public testing_support::VehicleFixture {};

// The border itself burns: 4.9 leaves the tank full, 5 does not.
TEST_F(FuelAndDamageTest, FuelBurnsOnlyWhileTheCarMovesAtFiveOrMore) {
  struct Case {
    float speed;
    bool burns;
  } cases[] = {{0, false}, {4.9f, false}, {5, true}, {80, true}};
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    Car car = makeCar();
    step();
    car.controller->speed = c.speed;
    runFor(1);
    EXPECT_EQ(car.fuel->fuelFillAmount < FuelTank::kFull, c.burns) << "at " << c.speed;
    // A tank that has not burned leaves no key behind, so loading the default level must not write
    // it to the store.
    EXPECT_EQ(Prefs::HasKey("Car1_Fuel"), c.burns) << "at " << c.speed;
    if (c.burns) {
      EXPECT_FLOAT_EQ(Prefs::GetFloat("Car1_Fuel"), car.fuel->fuelFillAmount);
    }
  }
}

// 0.05 is little enough to run out within the two seconds at speed 30. The callback counts its
// calls, so a report repeated in a later frame would show up as 2 or more.
TEST_F(FuelAndDamageTest, AnEmptyTankIsReportedOnceAndStaysAtZero) {
  Prefs::SetFloat("Car1_Fuel", 0.05f);
  Car car = makeCar();
  int depleted = 0;
  car.fuel->OnFuelDepleted = [&] { ++depleted; };
  step();
  car.controller->speed = 30;
  runFor(2);
  EXPECT_EQ(depleted, 1);
  EXPECT_EQ(car.fuel->fuelFillAmount, 0);
  // The default of -1 tells a stored zero from a missing key.
  EXPECT_EQ(Prefs::GetFloat("Car1_Fuel", -1), 0);
}

TEST_F(FuelAndDamageTest, RefillIsCappedAtAFullTank) {
  Prefs::SetFloat("Car1_Fuel", 70);
  Car car = makeCar();
  step();
  // 70 + 50 would be 120; both the field and the store must hold the capped 100.
  car.fuel->RefillFuel(50);
  EXPECT_EQ(car.fuel->fuelFillAmount, 100);
  EXPECT_EQ(Prefs::GetFloat("Car1_Fuel"), 100);
}

TEST_F(FuelAndDamageTest, CarsWithOneIdShareTheirStoredLevels) {
  Car first = makeCar("Shared");
  step();
  first.health->ApplyDamage(30);
  first.controller->speed = 20;
  runFor(1);
  // Stops the first car before the next step. Otherwise it would burn on while the second one
  // starts, and the two levels would no longer match.
  first.controller->speed = 0;
  Car second = makeCar("Shared");
  step();
  EXPECT_FLOAT_EQ(second.fuel->fuelFillAmount, first.fuel->fuelFillAmount);
  EXPECT_FLOAT_EQ(second.health->currentHealth(), 70);
}

// A stored level outside the tank or the car's health is read as the nearest sound one, with
// a line, and left in the store as it was.
TEST_F(FuelAndDamageTest, StoredLevelsOutsideTheirRangeAreClampedWhenRead) {
  struct Case {
    float fuel, health;
    float readFuel, readHealth;
    bool logged;
  };
  // The last two cases sit on the borders: 0 and 100 are still in range, so they are read
  // unchanged and without a log line.
  for (Case c : {Case{-50, -10, 0, 0, true}, Case{150, 400, 100, 100, true},
                 Case{0, 100, 0, 100, false}, Case{100, 0, 100, 0, false}}) {
    engine::Engine::get().Reset();
    Prefs::SetFloat("Car1_Fuel", c.fuel);
    Prefs::SetFloat("Car1_Health", c.health);
    Car car = makeCar();
    step();
    EXPECT_FLOAT_EQ(car.fuel->fuelFillAmount, c.readFuel) << c.fuel;
    EXPECT_FLOAT_EQ(car.health->currentHealth(), c.readHealth) << c.health;
    EXPECT_EQ(engine::Debug::contains("Car1_Fuel holds"), c.logged) << c.fuel;
    EXPECT_EQ(engine::Debug::contains("Car1_Health holds"), c.logged) << c.health;
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Car1_Fuel"), c.fuel) << "nothing is written back";
  }
}

// A tank stored below empty is refilled by the advert to a level the car can drive on.
TEST_F(FuelAndDamageTest, TheAdvertRefillOfATankStoredBelowEmptyLetsTheCarDrive) {
  addHandler();
  Panels panels = makePanels();
  Prefs::SetFloat("Car1_Fuel", -50);
  Car car = makeCar();
  panels.fuel->fuelTank = car.fuel;
  step();
  ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f);
  EXPECT_TRUE(panels.fuel->refillWithAdButton->Click());
  // One more frame after the click shows that the empty check does not bring the panel and the
  // slow motion straight back.
  step();
  // The stored -50 was read as 0, and 0 + 50 gives 50. Added to the raw value, the refill would
  // end at 0 and the car would still be stalled.
  EXPECT_EQ(car.fuel->fuelFillAmount, 50);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(panels.fuel->fuelPanel->activeSelf());
}

TEST_F(FuelAndDamageTest, AnEmptyTankSlowsTheGameUntilTheAdvertRefill) {
  RecordingHandler* ads = addHandler();
  Panels panels = makePanels();
  Prefs::SetFloat("Car1_Fuel", 0);
  Car car = makeCar();
  panels.fuel->fuelTank = car.fuel;
  step();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  EXPECT_TRUE(panels.fuel->fuelPanel->activeSelf());
  EXPECT_FALSE(panels.fuel->isFill);

  // No step follows the click, so the refill, the gauge, the speed and the panel must all be
  // settled inside the click itself.
  EXPECT_TRUE(panels.fuel->refillWithAdButton->Click());
  EXPECT_EQ(car.fuel->fuelFillAmount, 50);
  EXPECT_FLOAT_EQ(panels.fuel->fuelGauge->fillAmount, 0.5f);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(panels.fuel->fuelPanel->activeSelf());
  EXPECT_TRUE(panels.fuel->isFill);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
}

TEST_F(FuelAndDamageTest, ImpactsBelowTwentyOrFromEnemiesDoNoDamage) {
  struct Case {
    float speed;
    bool fromEnemy;
    // The damaging cases work out at 0.04 health per unit of speed: 20 costs 0.8 and leaves 99.2,
    // 50 costs 2 and leaves 98. Just below 20 nothing is taken.
    float health;
  } cases[] = {{19.9f, false, 100}, {20, false, 99.2f}, {50, false, 98}, {50, true, 100}};
  for (const Case& c : cases) {
    // The reset also has to drop the stored health. All passes use the id Car1, so a kept 99.2
    // would make the next pass end at 97.2 instead of 98.
    engine::Engine::get().Reset();
    // Layer 9 means an enemy only through this name; the other object stays on layer 0 in the
    // remaining cases.
    engine::LayerMask::SetLayerName(9, "Enemy");
    GameObject* other = GameObject::Create("Other");
    other->layer = c.fromEnemy ? 9 : 0;
    Car car = makeCar();
    step();
    physics::Collision collision = hit(c.speed, other);
    car.health->OnCollisionEnter(collision);
    EXPECT_FLOAT_EQ(car.health->currentHealth(), c.health) << "at " << c.speed;
  }
}

TEST_F(FuelAndDamageTest, AWreckedCarSlowsTheGameUntilTheAdvertRepair) {
  RecordingHandler* ads = addHandler();
  Panels panels = makePanels();
  Car car = makeCar();
  step();
  panels.damage->SetCarDamageSystem(car.health);
  // More than the full 100, so health must stop at 0. The repair then gives 0 + 50 = 50, where an
  // unclamped -50 would come back to just 0.
  car.health->ApplyDamage(150);
  EXPECT_EQ(car.health->currentHealth(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  EXPECT_TRUE(panels.damage->damagePanel->activeSelf());
  // This gauge shows damage, not health: a wreck fills it to 1, and 20 points lost fill it to 0.2.
  EXPECT_EQ(panels.damage->damageGauge->fillAmount, 1);

  EXPECT_TRUE(panels.damage->repairWithAdButton->Click());
  EXPECT_EQ(car.health->currentHealth(), 50);
  EXPECT_EQ(Prefs::GetFloat("Car1_Health"), 50);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(panels.damage->damagePanel->activeSelf());
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
}

// The last writer of the time scale wins. The empty tank sets 0.1 once, and any later damage
// update for a car that is not wrecked sets 1, although the tank is still empty.
TEST_F(FuelAndDamageTest, ADamageUpdateLiftsTheFuelSlowDown) {
  Panels panels = makePanels();
  Prefs::SetFloat("Car1_Fuel", 0);
  Car car = makeCar();
  panels.fuel->fuelTank = car.fuel;
  step();
  panels.damage->SetCarDamageSystem(car.health);
  ASSERT_FLOAT_EQ(Time::timeScale(), 1);  // setting the car was a gauge update too
  step();
  ASSERT_FLOAT_EQ(Time::timeScale(), 1);  // the empty check fired once, before
  // Adds no fuel, but a refill arms the empty check again, so the next step finds the tank at 0
  // and slows the game once more.
  car.fuel->RefillFuel(0);
  step();
  ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f);
  car.health->ApplyDamage(1);
  EXPECT_EQ(Time::timeScale(), 1);
}

// The player leaves a stalled car: its panel goes and the speed comes back; handing the same car
// over again shows the panel again (the empty check is armed anew on each hand-over).
TEST_F(FuelAndDamageTest, LeavingAStalledCarTakesItsPanelAndTheSlowMotion) {
  struct Case {
    const char* name;
    const char* key;
    // A null car means the player has left. Lambdas without captures convert to these plain
    // pointers, so one sequence serves both panels.
    void (*handOver)(Panels&, Car*);
    GameObject* (*panel)(Panels&);
  } cases[] = {
      {"empty", "Car1_Fuel", [](Panels& p, Car* c) { p.fuel->SetFuelTank(c ? c->fuel : nullptr); },
       [](Panels& p) { return p.fuel->fuelPanel.get(); }},
      {"wrecked", "Car1_Health",
       [](Panels& p, Car* c) { p.damage->SetCarDamageSystem(c ? c->health : nullptr); },
       [](Panels& p) { return p.damage->damagePanel.get(); }},
  };
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    Panels panels = makePanels();
    Prefs::SetFloat(c.key, 0);
    Car car = makeCar();
    step();
    c.handOver(panels, &car);
    step();
    ASSERT_TRUE(c.panel(panels)->activeSelf()) << c.name;
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f) << c.name;
    c.handOver(panels, nullptr);
    step();
    EXPECT_FALSE(c.panel(panels)->activeSelf()) << c.name;
    EXPECT_EQ(Time::timeScale(), 1) << c.name;
    c.handOver(panels, &car);
    step();
    EXPECT_TRUE(c.panel(panels)->activeSelf()) << c.name << ": back in the same car";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f) << c.name;
  }
}

// The player's pause, as the mission countdown holds it.
class HeldCountdown : public engine::Component, public MissionCountdown {
 public:
  // Starts held, and changing it does not touch the time scale, which is why the test sets the
  // scale to 0 itself.
  bool held = true;
  void holdCountdown(bool h) override { held = h; }
  bool countdownHeld() const override { return held; }
};

// A gauge update in a paused game (the first one of a car just got into) keeps the pause; once
// resumed it sets the speed again.
TEST_F(FuelAndDamageTest, AGaugeUpdateKeepsThePlayersPause) {
  Panels panels = makePanels();
  auto* pause = GameObject::Create("Pause")->AddComponent<HeldCountdown>();
  Car car = makeCar();
  step();
  Time::setTimeScale(0);
  panels.damage->SetCarDamageSystem(car.health);
  car.health->ApplyDamage(150);
  EXPECT_EQ(Time::timeScale(), 0);
  // The pause holds back only the speed; the panel still opens.
  EXPECT_TRUE(panels.damage->damagePanel->activeSelf());
  pause->held = false;
  // Costs no health but forces a gauge update. Releasing the hold does not change the speed by
  // itself; this update does, and with health at 0 it picks 0.1.
  car.health->ApplyDamage(0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
}

TEST_F(FuelAndDamageTest, OnlyTheDrivenCarMovesTheFuelGauge) {
  Panels panels = makePanels();
  Prefs::SetFloat("Driven_Fuel", 80);
  Car driven = makeCar("Driven");
  panels.fuel->fuelTank = driven.fuel;
  Car other = makeCar("Other");
  step();
  EXPECT_FLOAT_EQ(panels.fuel->fuelGauge->fillAmount, 0.8f);
  other.controller->speed = 50;
  runFor(1);
  EXPECT_FLOAT_EQ(panels.fuel->fuelGauge->fillAmount, 0.8f);
  // Proves that the other car really burned fuel, so the steady 0.8 above means the gauge ignored
  // it.
  EXPECT_LT(other.fuel->fuelFillAmount, 100);
  driven.controller->speed = 50;
  runFor(1);
  EXPECT_LT(panels.fuel->fuelGauge->fillAmount, 0.8f);
}

TEST_F(FuelAndDamageTest, OnlyTheDrivenCarMovesTheDamageGauge) {
  Panels panels = makePanels();
  Car driven = makeCar("Driven");
  step();
  panels.damage->SetCarDamageSystem(driven.health);
  driven.health->ApplyDamage(20);
  // The second car starts as a wreck, so if it took over the gauge, the fill would jump to 1 and
  // the panel would open.
  Prefs::SetFloat("Other_Health", 0);
  Car other = makeCar("Other");  // a delivered car or an opponent starting up
  step();
  other.health->ApplyDamage(10);
  EXPECT_EQ(panels.damage->currentCarDamageSystem.get(), driven.health);
  EXPECT_FLOAT_EQ(panels.damage->damageGauge->fillAmount, 0.2f);
  EXPECT_FALSE(panels.damage->damagePanel->activeSelf());
  EXPECT_EQ(other.health->currentHealth(), 0);
  EXPECT_EQ(Prefs::GetFloat("Other_Health", -1), 0);
}

// ---- the package fuel tank and the gas station ----

struct TankCar {
  vehicle::CarController* controller;
  vehicle::MOTX_FuelTank* tank;
};

TankCar tankCar(bool withDamage) {
  Batch batch;
  GameObject* root = GameObject::Create("Car");
  GameObject::Create("Engine", root)->AddComponent<vehicle::Engine>();
  if (withDamage) GameObject::Create("Damage", root)->AddComponent<vehicle::Damage>();
  auto* addons = GameObject::Create("Addons", root)->AddComponent<vehicle::OtherAddonsManager>();
  auto* tank = addons->gameObject().AddComponent<vehicle::MOTX_FuelTank>();
  addons->fuelTank = tank;
  // There is no ground in these tests; with gravity the car would fall out of the station's volume
  // before it was filled.
  root->AddComponent<physics::Rigidbody>()->useGravity = false;
  GameObject::Create("Body", root)->AddComponent<physics::BoxCollider>()->setSize({2, 1, 4});
  auto* car = root->AddComponent<vehicle::CarController>();
  car->setEnabled(false);
  return {car, tank};
}

TEST_F(FuelAndDamageTest, ThePackageTankBurnsWithTheRevsEvenStandingStill) {
  TankCar car = tankCar(false);
  car.controller->engineRPM = 5000;
  car.controller->speed = 0;
  runFor(1);
  // 5000 rpm × 20 × 0.05 per second, scaled by 1e-5: 0.05 litres a second.
  EXPECT_NEAR(car.tank->fuelTankCapacity, 60 - 0.05f, 0.002f);
  // The capacity field holds the litres left, not the tank's size: it starts at 60, falls as fuel
  // burns and returns to 60 on a refill. The fill amount is the matching share, 1 when full.
  EXPECT_LT(car.tank->fuelTankFillAmount, 1);

  // Less than a single frame burns: at 60 frames a second, 0.05 litres a second is about 0.0008 a
  // frame. The tank must stop at exactly 0 and take the engine down with it.
  car.tank->fuelTankCapacity = 0.0001f;
  step(2);
  EXPECT_EQ(car.tank->fuelTankCapacity, 0);
  EXPECT_FALSE(car.controller->engineRunning);
  car.tank->Refill();
  EXPECT_EQ(car.tank->fuelTankCapacity, 60);
}

TEST_F(FuelAndDamageTest, TheGasStationFillsAnyCarWithATank) {
  // The damage part is optional on a car, so filling is tried without it and with it.
  for (bool withDamage : {false, true}) {
    engine::Engine::get().Reset();
    GameObject* station = GameObject::Create("GasStation");
    auto* volume = station->AddComponent<physics::BoxCollider>();
    // As a trigger the box reports the overlap without pushing the car out. Car and station are
    // created at the same place, so the body is inside from the start.
    volume->setTrigger(true);
    volume->setSize({10, 4, 10});
    station->AddComponent<MOTX_GasStation>()->refillSpeed = 10;
    TankCar car = tankCar(withDamage);
    car.controller->engineRunning = false;
    car.tank->fuelTankCapacity = 30;
    runFor(1);
    // At 10 litres a second, 30 becomes about 40 after one second; 35 leaves room for a late first
    // contact. Five more seconds would reach 90, so the final 60 shows the cap.
    EXPECT_GT(car.tank->fuelTankCapacity, 35) << (withDamage ? "with" : "without") << " damage";
    runFor(5);
    EXPECT_EQ(car.tank->fuelTankCapacity, 60);
  }
}

}  // namespace
