#include "vehicles/Dashboard.h"

#include <functional>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/input/MobileInputs.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "vehicles/Recorder.h"
#include "vehicles/TouchControls.h"

using engine::GameObject;

namespace content {
namespace {

MOTX_UIController* TouchControl(City& city, GameObject* parent, const char* name) {
  GameObject* o = Node(name, parent);
  o->AddComponent<ui::Button>();
  auto* control = o->AddComponent<MOTX_UIController>();
  city.dashboardButtons.push_back(control);
  return control;
}

// Runs `press` on the recorder of the car the player drives, when it has one.
template <class Press>
void drivenRecorder(Press press) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  vehicle::OtherAddonsManager* addons = car ? car->OtherAddonsManager() : nullptr;
  if (auto* recorder = addons ? dynamic_cast<MOTX_Recorder*>(addons->recorder.get()) : nullptr) {
    std::invoke(press, *recorder);
  }
}

}  // namespace

// The in-car controls, hidden until the player gets in: the dashboard read-outs, the reset
// button, the six touch controls, and the car camera.
void Dashboard(City& city) {
  GameObject* carControls = Canvas("CarControls");
  GameObject* panel = Node("Dashboard", carControls);
  auto* dashboard = panel->AddComponent<MOTX_UIManager>();
  dashboard->dashboard = panel;
  dashboard->speedText = AddLabel(panel, "SpeedText", "0");
  dashboard->RPMText = AddLabel(panel, "RPMText", "0");
  dashboard->gearText = AddLabel(panel, "GearText", "N");
  dashboard->NOS = AddBar(panel, "BoostGauge");
  dashboard->gas = AddBar(panel, "FuelGauge");
  dashboard->speedometer.fillBar = AddBar(panel, "RevBar");
  dashboard->speedometer.needle = Node("RevNeedle", panel);
  dashboard->resetButton = Node("Reset", panel)->AddComponent<ui::Button>();
  dashboard->resetCounterText = AddLabel(&dashboard->resetButton->gameObject(), "ResetCounter", "");
  dashboard->recording = Node("RecordingLamp", panel);
  dashboard->recording->SetActive(false);
  dashboard->replaying = Node("ReplayLamp", panel);
  dashboard->replaying->SetActive(false);
  // The drive recorder's two buttons: record (again to store the clip), and replay the last clip.
  AddButton(panel, "Record", [] { drivenRecorder(&MOTX_Recorder::Record); });
  AddButton(panel, "Replay", [] { drivenRecorder([](MOTX_Recorder& r) { r.Play(); }); });

  GameObject* touch = Node("TouchControls", carControls);
  dashboard->mobileControllers = touch;
  auto* inputs = touch->AddComponent<input::MobileInputs>();
  inputs->gasButton = TouchControl(city, touch, "Gas");
  inputs->brakeButton = TouchControl(city, touch, "Brake");
  inputs->leftButton = TouchControl(city, touch, "Left");
  inputs->rightButton = TouchControl(city, touch, "Right");
  inputs->handbrakeButton = TouchControl(city, touch, "Handbrake");
  MOTX_UIController* boost = TouchControl(city, touch, "Boost");
  boost->isNos = true;
  boost->nosFiller = dashboard;
  boost->count = 3;
  boost->Counter = AddLabel(&boost->gameObject(), "BoostCharges", "3");
  inputs->nosButton = boost;
  inputs->windEffect = Node("WindEffect", carControls);
  inputs->windEffect->SetActive(false);
  // The game is driven by its touch controls: a setting of the whole game, not of this scene.
  vehicle::Settings::Instance()->mobileController = true;

  // Steering bottom left, pedals bottom right with boost and handbrake above, the speed and gear
  // bottom centre.
  static constexpr Spot kSpots[] = {
      {"TouchControls/Left", "<", Anchor::BottomLeft, {50, 50}, {200, 200}},
      {"TouchControls/Right", ">", Anchor::BottomLeft, {290, 50}, {200, 200}},
      {"TouchControls/Brake", "BRAKE", Anchor::BottomRight, {-290, 50}, {200, 200}},
      {"TouchControls/Gas", "GAS", Anchor::BottomRight, {-50, 50}, {200, 260}},
      {"TouchControls/Handbrake", "HAND", Anchor::BottomRight, {-290, 290}, {200, 120}},
      {"TouchControls/Boost", "BOOST", Anchor::BottomRight, {-50, 350}, {200, 120}},
      {"Dashboard/SpeedText", "", Anchor::Bottom, {-60, 70}, {200, 110}},
      {"Dashboard/GearText", "", Anchor::Bottom, {110, 80}, {100, 90}},
      {"Dashboard/RPMText", "", Anchor::Bottom, {0, 185}, {220, 50}},
      {"Dashboard/RevBar", "", Anchor::Bottom, {0, 40}, {440, 24}},
      {"Dashboard/BoostGauge", "", Anchor::BottomRight, {-50, 480}, {200, 20}},
      {"Dashboard/FuelGauge", "", Anchor::Bottom, {0, 12}, {440, 18}},
      {"Dashboard/Reset", "Reset", Anchor::TopRight, {-680, -24}, {200, 110}},
      {"Dashboard/Record", "Rec", Anchor::BottomLeft, {50, 290}, {180, 90}},
      {"Dashboard/Replay", "Replay", Anchor::BottomLeft, {250, 290}, {180, 90}},
  };
  LayOut(*carControls, kSpots);

  GameObject* carCamera = Node("MOTX_Camera");
  // The boost widens the registered camera's view.
  city.vehicles->activePlayerCamera = carCamera->AddComponent<vehicle::VehicleCamera>();
  carControls->SetActive(false);
  carCamera->SetActive(false);
  city.carControls = carControls;
  city.carCamera = carCamera;
}

}  // namespace content
