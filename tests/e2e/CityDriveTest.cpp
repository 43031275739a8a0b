#include <gtest/gtest.h>

#include <algorithm>

#include "content/Content.h"
#include "content/city/DriftAndFuel.h"
#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "garage/Cosmetics.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/character/AICharacter.h"
#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/FuelTank.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "support/ShellFixture.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/FuelAndDamage.h"
#include "vehicles/RaceManager.h"
#include "world/vSpawnerSettings.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using store::Prefs;

namespace {

// The real city: walk up to a parked car, get in, drive a hundred metres, get out beside it.
class CityDriveTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The content is registered before the scene is loaded, and the walker is looked up only after
    // the countdown has run.
    content::RegisterGameContent();
    engine::SceneManager::LoadScene("Gameplay_1");
    runFor(7);  // the countdown
    walker = engine::FindObjectOfType<character::WalkingCharacter>();
    ASSERT_TRUE(walker);
  }

  // Walks straight at `target` until within `distance`, at most `seconds`.
  bool walkTo(const GameObject& target, float distance, float seconds) {
    // Counts sixty steps to a second, so 20 seconds allow 1200 steps. Running out gives false.
    for (int frame = 0; frame < seconds * 60; ++frame) {
      Vector3 delta = target.transform().position() - walker->transform().position();
      // Height is left out, so a target whose origin lies higher or lower can still come within
      // `distance`.
      delta.y = 0;
      if (delta.magnitude() <= distance) {
        // Lets go of the stick, or the character would keep walking in the steps that follow.
        walker->input->move = {};
        return true;
      }
      // The follow camera turns with the character; aim in its frame.
      float yaw = walker->view->transform().eulerAngles().y;
      // Turns the world direction back by the camera's yaw. With a yaw of 90 and a target along
      // +x, the result is (0, 0, 1), so the stick is pushed straight forward. It is worked out
      // afresh each frame because the camera turns during the walk.
      Vector3 local = math::Quaternion::Euler(0, -yaw, 0) * delta.normalized();
      walker->input->move = {local.x, local.z};
      step();
    }
    return false;
  }

  static bool shown(const char* name) { return GameObject::Find(name) != nullptr; }
  // A finger on, or off, one of the dashboard's touch controls.
  static void touch(const char* control, bool down) {
    GameObject* o = GameObject::Find(control);
    // A failed ASSERT returns from this helper only; the calling test is marked failed but goes
    // on.
    ASSERT_NE(o, nullptr) << control;
    down ? ui::PointerDown(*o) : ui::PointerUp(*o);
  }

  // The city opened again, on the save as it stands now.
  void reload() {
    engine::SceneManager::LoadScene("Gameplay_1");
    runFor(7);
    walker = engine::FindObjectOfType<character::WalkingCharacter>();
  }

  // Walks to the named entry (or car) and gets in; the car the player then drives.
  vehicle::CarController* getIn(const char* name) {
    GameObject* entry = GameObject::Find(name);
    if (!entry || !walkTo(*entry, 3, 30)) return nullptr;
    step();
    if (ui::Button* enter = ui::FindButton("EnterCar")) enter->Click();
    runFor(1);
    return vehicle::SceneManager::Instance()->activePlayerVehicle.get();
  }
  void getOut() {
    if (ui::Button* exit = ui::FindButton("ExitCar")) exit->Click();
    runFor(1.5f);
  }

  Ref<character::WalkingCharacter> walker;
};

int engineLevel(vehicle::CarController& car) {
  auto* upgrades = car.GetComponentInChildren<VL_VehicleUpgrade_UpgradeManager>(true);
  return upgrades ? upgrades->Level(VL_VehicleUpgrade_UpgradeManager::Class::Engine) : -1;
}

// The car chosen in the garage stands parked at the start, and what it is driven as carries its
// upgrades and parts; a van from the street is stock.
TEST_F(CityDriveTest, TheGaragesCarStandsAtTheStartAndItsCopyCarriesTheGarage) {
  Prefs::SetInt("SelectedPlayerCarIndex", 2);
  Prefs::SetInt("VanEngineLevel", 2);
  Prefs::SetInt("VanSelectedNeon", 0);
  Prefs::SetInt("VanNeon_Red", 1);
  reload();
  ASSERT_TRUE(walker);
  VL_GameplayManager* race = VL_GameplayManager::Instance();
  ASSERT_TRUE(race && race->currentPlayerCar);
  vehicle::CarController* parked = race->currentPlayerCar.get();
  EXPECT_EQ(garage::CarKey(*parked), "Van");
  EXPECT_LT(Vector3::Distance(parked->transform().position(),
                              race->spawnPoints[0]->transform().position()),
            1.0f);
  EXPECT_NE(vehicle::SceneManager::Instance()->activePlayerVehicle.get(), parked)
      << "the player starts on foot";
  EXPECT_FALSE(parked->canControl);

  vehicle::CarController* driven = getIn(content::kSelectedCarEntry);
  ASSERT_TRUE(driven);
  EXPECT_NE(driven, parked);
  EXPECT_EQ(garage::CarKey(*driven), "Van");
  EXPECT_EQ(engineLevel(*driven), 2);
  EXPECT_TRUE(shown("Neon_Red"));
  EXPECT_EQ(race->currentPlayerCar.get(), driven);
  getOut();

  vehicle::CarController* street = getIn("ParkedVan");
  ASSERT_TRUE(street);
  EXPECT_EQ(garage::CarKey(*street), "Van");
  EXPECT_EQ(engineLevel(*street), -1) << "a street van has no garage parts";
  EXPECT_EQ(street->GetComponentInChildren<VL_VehicleUpgrade_NeonManager>(true), nullptr);
}

// Browsing the showroom shows a car; only Select makes it the one at the start.
TEST_F(CityDriveTest, OnlySelectPutsTheShownCarAtTheStart) {
  for (bool select : {false, true}) {
    Prefs::DeleteKey("SelectedPlayerCarIndex");
    engine::SceneManager::LoadScene("PlayerSelection");
    step(2);
    VL_MainMenuManager* showroom = VL_MainMenuManager::Instance();
    ASSERT_TRUE(showroom);
    showroom->SelectPrevious();  // the van, which costs nothing to choose once owned
    Prefs::SetInt(VL_MainMenuManager::OwnedKey(2), 1);
    if (select) showroom->SelectCar();
    reload();
    VL_GameplayManager* race = VL_GameplayManager::Instance();
    ASSERT_TRUE(race && race->currentPlayerCar) << select;
    EXPECT_EQ(garage::CarKey(*race->currentPlayerCar), select ? "Van" : "Hatchback") << select;
  }
}

// The race pays what was banked in every car of it: getting out and back in keeps the banked
// drift on the next car's scorer, where the HUD and the finish read it; a finished race has paid.
TEST_F(CityDriveTest, BankedDriftsGoWithThePlayerIntoTheNextCar) {
  vehicle::CarController* first = getIn(content::kSelectedCarEntry);
  ASSERT_TRUE(first);
  auto* scorer = first->GetComponent<VL_PlayerManager>();
  ASSERT_TRUE(scorer);
  scorer->totalDriftCoins = 4;
  scorer->totalDriftPoints = 300;
  getOut();

  vehicle::CarController* second = getIn("ParkedHatchback");
  ASSERT_TRUE(second);
  auto* next = second->GetComponent<VL_PlayerManager>();
  ASSERT_TRUE(next);
  EXPECT_FLOAT_EQ(next->totalDriftCoins, 4);
  EXPECT_FLOAT_EQ(next->totalDriftPoints, 300);
  step();
  ui::Text* coinsLabel = GameObject::Find("DriftCoins")->GetComponent<ui::Text>();
  ASSERT_TRUE(coinsLabel);
  EXPECT_EQ(coinsLabel->text, "4");

  const int before = VL_API::GetCurrency();
  VL_GameplayManager::Instance()->FinishRace();
  EXPECT_EQ(VL_API::GetCurrency(), before + 4);
  getOut();
  vehicle::CarController* third = getIn("ParkedHatchback");
  ASSERT_TRUE(third);
  EXPECT_FLOAT_EQ(third->GetComponent<VL_PlayerManager>()->totalDriftCoins, 0)
      << "a finished race's drifts are paid, not carried";
}

TEST_F(CityDriveTest, WalkGetInDriveAHundredMetresAndGetOutBeside) {
  GameObject* parked = GameObject::Find("ParkedHatchback");
  ASSERT_NE(parked, nullptr);
  ASSERT_TRUE(walkTo(*parked, 3, 20));
  // One more frame after arrival, so the button can appear before it is looked for.
  step();
  ASSERT_TRUE(shown("EnterCar"));
  ui::FindButton("EnterCar")->Click();
  runFor(1);
  EXPECT_TRUE(shown("ExitCar"));
  EXPECT_FALSE(shown("ParkedHatchback"));
  auto* car = vehicle::SceneManager::Instance()->activePlayerVehicle.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject().layer, 21);
  Vector3 start = car->transform().position();

  touch("Gas", true);
  // Drives until 100 m from the start, or for 20 seconds at most. The check after the loop tells
  // which of the two ended it.
  for (int frame = 0;
       frame < 60 * 20 && Vector3::Distance(car->transform().position(), start) < 100; ++frame) {
    step();
  }
  EXPECT_GE(Vector3::Distance(car->transform().position(), start), 100);
  touch("Gas", false);
  touch("Brake", true);
  for (int frame = 0; frame < 60 * 10 && car->speed > 2; ++frame) step();
  touch("Brake", false);
  // Taken before the exit, as the parked car has to reappear within a metre of this spot.
  Vector3 stoppedAt = car->transform().position();

  ui::FindButton("ExitCar")->Click();
  runFor(1.1f);
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 1);
  GameObject* parkedAgain = GameObject::Find("ParkedHatchback");
  ASSERT_NE(parkedAgain, nullptr);
  EXPECT_LT(Vector3::Distance(parkedAgain->transform().position(), stoppedAt), 1.0f);
  float besideCar =
      Vector3::Distance(walker->transform().position(), parkedAgain->transform().position());
  // More than a metre from the car's origin and less than 3.5 m: put out beside it, neither inside
  // it nor far away.
  EXPECT_GT(besideCar, 1.0f);
  EXPECT_LT(besideCar, 3.5f);
  runFor(1);
  EXPECT_FALSE(shown("ExitCar"));
}

TEST_F(CityDriveTest, DrivingIntoTheWaterFailsTheLevel) {
  GameObject* parked = GameObject::Find("ParkedVan");
  ASSERT_TRUE(walkTo(*parked, 3, 30));
  step();
  ui::FindButton("EnterCar")->Click();
  runFor(1);
  auto* car = vehicle::SceneManager::Instance()->activePlayerVehicle.get();
  ASSERT_NE(car, nullptr);
  touch("Gas", true);
  // Holds the gas without steering, so the test relies on water lying ahead of the parked van
  // within 40 seconds.
  runFor(40);
  EXPECT_TRUE(shown("FailedPanel"));
  // Once for the car, and once for the driver put out at its side in the water: each fall of
  // the walking character fails anew.
  EXPECT_EQ(analytics::Analytics::count("EnterWater_Failed"), 2);
}

// A car got into with no throttle idles where it stands: it is put on its wheels, not dropped,
// so it never moves fast enough to drain the fuel gauge, and its revs stay at idle, so the tank
// burns what idle burns.
TEST_F(CityDriveTest, ACarGotIntoWithNoThrottleIdlesWhileItSettles) {
  GameObject* parked = GameObject::Find("ParkedHatchback");
  ASSERT_TRUE(walkTo(*parked, 3, 20));
  step();
  ui::FindButton("EnterCar")->Click();
  auto* car = vehicle::SceneManager::Instance()->activePlayerVehicle.get();
  ASSERT_NE(car, nullptr);
  auto* tank = car->GetComponent<FuelTank>();
  vehicle::MOTX_FuelTank* litres = car->OtherAddonsManager()->fuelTank.get();
  ASSERT_TRUE(tank);
  ASSERT_TRUE(litres);
  float idle = car->Engine()->minEngineRPM;
  float before = litres->fuelTankCapacity;
  float seconds = 0, fastest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    step();
    seconds += engine::Time::deltaTime();
    fastest = std::max(fastest, car->speed);
    ASSERT_NEAR(car->engineRPM, idle, idle * 0.02f) << "frame " << frame;
  }
  EXPECT_LT(fastest, FuelTank::kMovingKmh);
  EXPECT_FLOAT_EQ(tank->fuelFillAmount, FuelTank::kFull);
  // The package's tank burns revs x consumption x 0.05 x 1e-5 litres a second.
  float idleBurn = idle * litres->fuelConsumption * 0.05f * 1e-5f * seconds;
  EXPECT_NEAR(before - litres->fuelTankCapacity, idleBurn, idleBurn * 0.05f);
}

// The listener is given as a template argument and carries no state of its own, so the count lives
// here and is reset at the start of the test.
int vehicleChanges = 0;
void countVehicleChange() { ++vehicleChanges; }

TEST_F(CityDriveTest, GettingInHandsTheCarToEveryoneWhoReadsIt) {
  vehicleChanges = 0;
  vehicle::VehicleEvents::OnVehicleChanged.add<&countVehicleChange>();
  GameObject* parked = GameObject::Find("ParkedHatchback");
  ASSERT_TRUE(walkTo(*parked, 3, 20));
  step();
  ui::FindButton("EnterCar")->Click();
  runFor(1);
  // Taken off before the checks that follow, because a failed ASSERT among them returns at once
  // and would leave it registered.
  vehicle::VehicleEvents::OnVehicleChanged.remove<&countVehicleChange>();
  auto* registry = vehicle::SceneManager::Instance();
  auto* car = registry->activePlayerVehicle.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(vehicleChanges, 1);
  ASSERT_TRUE(gameManager::instance);
  EXPECT_EQ(gameManager::instance->playerCar.get(), &car->gameObject());
  EXPECT_EQ(gameManager::instance->dashboardButtons.size(), 6u);
  ASSERT_TRUE(registry->activePlayerCamera);
  EXPECT_EQ(registry->activePlayerCamera->cameraTarget.get(), car);
  // A sinking car goes quiet: its water marker knows its engine sound.
  auto* marker = car->GetComponent<waterEffect>();
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->_CarAudio);
  EXPECT_EQ(marker->_CarAudio->GetComponentInParent<vehicle::CarController>(), car);

  // Read before the controls are touched, so the comparison shows the view widening under gas and
  // boost.
  float calm = registry->activePlayerCamera->TPSMaximumFOV;
  touch("Gas", true);
  touch("Boost", true);
  runFor(0.5f);
  EXPECT_GT(registry->activePlayerCamera->TPSMaximumFOV, calm);
}

// A raider standing by the walking player wears its life away, and its defeat fails the level.
TEST_F(CityDriveTest, ARaiderBesideTheWalkingPlayerFailsTheLevel) {
  auto* camp = GameObject::Find("RaiderZone")->GetComponent<vSpawnerSettings>();
  GameObject* raider = engine::Instantiate(*camp->AIPrefab[0].AIPrefab);
  raider->GetComponent<character::NavAgent>()->setEnabled(false);  // it stands where it is put
  raider->transform().setPosition(walker->transform().position() + Vector3{1, 0, 0});
  auto* life = walker->GetComponent<character::Health>();
  ASSERT_TRUE(life);
  runFor(3);
  EXPECT_LT(life->currentHealth, life->maxHealth);
  EXPECT_FALSE(shown("FailedPanel"));
  ASSERT_TRUE(stepUntil([&] { return life->dead(); }, "the player's defeat"));
  step();
  EXPECT_TRUE(shown("FailedPanel"));
}

}  // namespace
