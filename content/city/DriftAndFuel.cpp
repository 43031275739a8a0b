#include "content/city/DriftAndFuel.h"

#include <string>

#include "content/Builders.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ValueControls.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/SettingsAssets.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/FuelAndDamage.h"
#include "vehicles/RaceManager.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

constexpr int kDriftAssisterLayer = 23;

// The scorer's bumper ahead of each car meets nothing in the city yet.
void DriftAssisterLayer() {
  engine::LayerMask::SetLayerName(kDriftAssisterLayer, "VL_DriftAssister");
  // Layers run from 0 to 31. The loop includes the assister's own layer, so two bumpers ignore
  // each other as well.
  for (int other = 0; other < 32; ++other) {
    physics::Physics::IgnoreLayerCollision(kDriftAssisterLayer, other);
  }
}

// The id is the customizer's save file name. A car with no "Customizer" child, or with no such
// component on it, falls back to its object name, which then has to be the same for cars meant to
// share an id.
std::string modelOf(const GameObject& car) {
  const engine::Transform* part = car.transform().Find("Customizer");
  const auto* customizer = part ? part->gameObject().GetComponent<vehicle::Customizer>() : nullptr;
  return customizer ? customizer->saveFileName : car.name;
}

void FuelAndDamagePanels() {
  GameObject* canvas = Canvas("FuelAndDamage");
  auto* fuel = canvas->AddComponent<FuelSystem>();
  fuel->fuelGauge = AddBar(canvas, "FuelLevel");
  Place(fuel->fuelGauge.get(), Anchor::TopRight, {-40, -150}, {300, 22});
  fuel->fuelPanel = Panel(canvas, "FuelPanel", "Out of fuel");
  fuel->refillWithAdButton =
      Node("RefillWithAd", fuel->fuelPanel.get())->AddComponent<ui::Button>();
  fuel->refillWithAdButton->caption = "Watch to refill";
  auto* damage = canvas->AddComponent<DamageSystem>();
  damage->damageGauge = AddBar(canvas, "DamageLevel");
  Place(damage->damageGauge.get(), Anchor::TopRight, {-40, -185}, {300, 22});
  damage->damagePanel = Panel(canvas, "DamagePanel", "Wrecked");
  damage->repairWithAdButton =
      Node("RepairWithAd", damage->damagePanel.get())->AddComponent<ui::Button>();
  damage->repairWithAdButton->caption = "Watch to repair";
}

VL_UICanvasManager* DriftHud(VL_GameplayManager* race) {
  GameObject* canvas = Canvas("PlayerCanvas");
  if (auto* registry = vehicle::SceneManager::Instance()) registry->activePlayerCanvas = canvas;
  auto* hud = canvas->AddComponent<VL_UICanvasManager>();
  hud->canvas = canvas;
  GameObject* play = Node("GamePlayPanel", canvas);
  hud->gamePlayPanel = play;
  hud->currentPoints = AddLabel(play, "DriftPoints", "0");
  hud->currentCoins = AddLabel(play, "DriftCoins", "0");
  hud->currentMP = AddLabel(play, "DriftMultiplier", "1 X");
  hud->distance = AddLabel(play, "DriftDistance", "0.00");
  hud->countDown = AddLabel(play, "RaceTimer", "");
  hud->comboSlider = Node("DriftCombo", play)->AddComponent<ui::Slider>();
  hud->currentPointsPanel = Panel(play, "CurrentPointsPanel", "Drift!");
  hud->_DriftPoints = Panel(play, "AirPanel", "Air!");
  hud->totalPointsPanel = Panel(play, "TotalPointsPanel", "Drift banked");
  hud->totalPointsPanel->AddComponent<ui::Animator>();
  hud->totalPointsText = {AddLabel(hud->totalPointsPanel.get(), "BankedPoints", "0")};
  AddButton(play, "FinishRace", Call(race, &VL_GameplayManager::FinishRace));
  AddButton(play, "RacePause", Call(race, &VL_GameplayManager::Pause));

  GameObject* over = Panel(canvas, "GameOverPanel", "Race finished");
  hud->gameOverPanel = over;
  hud->totalPointsText.emplace_back(AddLabel(over, "RacePoints", "0"));
  hud->totalAwardText = {AddLabel(over, "RaceAward", "0 $")};
  hud->totalDriftDistanceText = {AddLabel(over, "RaceDistance", "0 M")};
  AddButton(over, "RaceRestart", Call(hud, &VL_UICanvasManager::Restart));
  AddButton(over, "RaceQuit", Call(hud, &VL_UICanvasManager::Quit));
  hud->optionsPanel = Panel(canvas, "RaceOptionsPanel", "Race paused");
  // The race's pause is a switch: its panel's resume button is the same press again.
  AddButton(hud->optionsPanel.get(), "RaceResume", "Resume",
            Call(race, &VL_GameplayManager::Pause));
  return hud;
}

// The car chosen in the garage stands parked at the start, beside the walking player and off
// their ways to the street cars; the start is also where a car that falls off the city is put
// back.
VL_GameplayManager* RaceManager(GameObject* city) {
  GameObject* start = Node("RaceStart", city);
  start->transform().setPosition({-1, 0.5f, -20});
  auto* race = Node("RaceManager")->AddComponent<VL_GameplayManager>();
  race->spawnPoints = {start};
  race->spawnParked = true;
  race->offlineMode = true;  // no other players: a pause stops the game
  return race;
}

// Each showroom car as the race manager puts it at the start: with the garage's parts and laid
// out like a parked car whose driveable template is its own equipped copy, so every car the
// player gets out of it carries what the garage stored. Only that copy scores and keeps a tank
// and health: the parked car shares its id, and one live car per id is the one the gauges read.
// Kept from an earlier visit of the city.
void SelectableCars(City& city) {
  VL_PlayerCars* catalogue = VL_PlayerCars::instance();
  if (!catalogue) return;
  for (SelectablePlayerCars& entry : catalogue->playerCars) {
    if (!entry.car || entry.car->transform().Find(kSelectedCarEntry)) continue;
    GameObject* drive = DriveableTemplate(*entry.car);
    EquipDriveable(*drive);
    city.driveableCars.push_back(drive);  // after the street cars, for the later builders
    entry.car = engine::CopyAsTemplate(*entry.car, entry.car->name);
    ParkedLayout(*entry.car, drive->GetComponent<vehicle::CarController>(), kSelectedCarEntry);
  }
}

// A catch under the whole city: a car that falls off the edge is put back at the start.
void OutOfBounds(GameObject* city) {
  // Centred at y -30 and 10 high, the box spans -35 to -25, so a car has to drop well below the
  // streets before it is caught.
  Trigger("OutOfBounds", {0, -30, 0}, {2000, 10, 2000}, city)->AddComponent<VL_CheckOutOfBounds>();
}

void GasStation(GameObject* city) {
  Trigger("GasStation", {-8, 1, 20}, {8, 3, 10}, city)
      ->AddComponent<MOTX_GasStation>()
      ->refillSpeed = 5;
  for (float z : {14.0f, 18.0f, 22.0f, 26.0f}) {
    GameObject* cone = Node("Cone", city);
    // The height is half the 0.8 box, which puts the cone's base at y 0. The gas station's zone
    // reaches west to x -12, so the row at -13 stands just outside it.
    cone->transform().setPosition({-13, 0.4f, z});
    cone->AddComponent<physics::BoxCollider>()->setSize({0.4f, 0.8f, 0.4f});
    cone->AddComponent<physics::Rigidbody>()->mass = 5;
    cone->AddComponent<VL_Prop>();
  }
}

}  // namespace

// Calling this again on an equipped car returns at once, so the tank and damage components are not
// added twice. VL_PlayerManager must therefore not be added to a car by itself beforehand, or the
// rest would be skipped.
void EquipDriveable(GameObject& car) {
  if (car.GetComponent<VL_PlayerManager>()) return;
  std::string model = modelOf(car);
  car.AddComponent<VL_PlayerManager>();
  car.AddComponent<FuelTank>()->carID = model;
  car.AddComponent<DamgerOnMyCar>()->carID = model;
  const engine::Transform* part = car.transform().Find("Addons");
  if (auto* addons =
          part ? part->gameObject().GetComponent<vehicle::OtherAddonsManager>() : nullptr) {
    // The addons manager needs its own tank component, separate from the FuelTank on the car; a
    // car without an "Addons" child or manager goes without it.
    addons->fuelTank = addons->gameObject().AddComponent<vehicle::MOTX_FuelTank>();
  }
}

void BuildDriftAndFuel(City& city) {
  DriftAssisterLayer();
  for (GameObject* car : city.driveableCars) EquipDriveable(*car);
  // The race manager spawns from the showroom's list: equipped copies, so the plain templates
  // (traffic, the test ground) stay as they are.
  SelectableCars(city);
  FuelAndDamagePanels();
  VL_GameplayManager* race = RaceManager(city.root);
  city.driftHud = DriftHud(race);
  OutOfBounds(city.root);
  GasStation(city.root);
}

}  // namespace content
