#include "content/city/CityScene.h"

#include <array>
#include <string>

#include "content/Builders.h"
#include "content/ShellScenes.h"
#include "content/city/DriftAndFuel.h"
#include "content/vehicles/VehicleContent.h"
#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/character/Character.h"
#include "platform/input/MobileInputs.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/Dashboard.h"
#include "vehicles/TouchControls.h"

using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;

namespace content {
namespace {

constexpr std::array<const char*, 3> kCharacterModels = {"Rico", "Mae", "Jonas"};

GameObject* staticBox(const std::string& name, Vector3 at, Vector3 size, GameObject* parent) {
  GameObject* o = Node(name, parent);
  o->transform().setPosition(at);
  o->AddComponent<physics::BoxCollider>()->setSize(size);
  return o;
}

// The copy the player drives: the car template on the player-car layer, with its marker, its
// exit point on the driver's side and the water trigger that throws the driver out.
GameObject* DriveableTemplate(const char* carName) {
  GameObject* original = CarTemplate(carName);
  if (!original) return nullptr;
  GameObject* car = engine::CopyAsTemplate(*original, std::string("Drive") + carName);
  car->layer = waterEffect::kPlayerCarLayer;
  // Triggers meet the car's own object, where the marker is, so the body box sits there too.
  engine::Transform* body = car->transform().Find("Body");
  auto* box = car->AddComponent<physics::BoxCollider>();
  if (auto* shell = body ? body->gameObject().GetComponent<physics::BoxCollider>() : nullptr) {
    box->setSize(shell->size());
    box->setCenter(body->localPosition());
    shell->setEnabled(false);
  }
  auto* marker = car->AddComponent<waterEffect>();
  marker->_CarController = car->GetComponent<vehicle::CarController>();
  GameObject* exitMarker = Node("CarMarker", car);
  GameObject* exitPoint = Node("ExitPoint", car);
  exitPoint->transform().setLocalPosition({-2.2f, 0, 0.5f});
  exitMarker->AddComponent<carEngineEnable>()->playerPosition = exitPoint;
  GameObject* waterTrigger = Node("WaterTrigger", car);
  waterTrigger->transform().setLocalPosition({0, 0.3f, 0});
  auto* volume = waterTrigger->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({1.5f, 0.4f, 3});
  waterTrigger->AddComponent<controllerCollision>();
  return car;
}

// A parked car as the car switch expects it: its root, an entry trigger and the marker with
// the exit point and the driveable template.
void ParkedCar(const char* carName, Vector3 at, float heading, GameObject* parent) {
  GameObject* root = Node(std::string("Parked") + carName, parent);
  root->transform().setPosition(at);
  root->transform().setRotation(Quaternion::Euler(0, heading, 0));
  GameObject* body = Node("Body", root);
  body->transform().setLocalPosition({0, 0.8f, 0});
  body->AddComponent<physics::BoxCollider>()->setSize({1.8f, 1.2f, 4.2f});

  GameObject* marker = Node("Marker", root);
  auto* engineMarker = marker->AddComponent<carEngineEnable>();
  GameObject* exitPoint = Node("ExitPoint", marker);
  exitPoint->transform().setLocalPosition({-2.2f, 0, 0.5f});
  engineMarker->playerPosition = exitPoint;
  if (GameObject* drive = DriveableTemplate(carName)) {
    engineMarker->motxCarEngine = drive->GetComponent<vehicle::CarController>();
  }
  marker->SetActive(false);

  GameObject* entry = Node("EntryTrigger", root);
  entry->tag = "Collectable";
  entry->transform().setLocalPosition({0, 0.5f, 0});
  auto* volume = entry->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({6, 2, 6.5f});
  entry->AddComponent<controllerCollision>()->carEngineEnabled = marker;
}

void Streets(GameObject* city) {
  // Tiles rather than one huge box: ray casts against very large boxes lose precision.
  for (int x = -1; x <= 1; ++x) {
    for (int z = -1; z <= 1; ++z) {
      staticBox("Ground", {x * 200.0f, -0.5f, z * 200.0f}, {200, 1, 200}, city);
    }
  }
  struct Building {
    const char* name;
    Vector3 at, size;
  };
  for (const Building& b : {Building{"Offices", {-25, 10, 40}, {20, 20, 30}},
                            Building{"Garage", {25, 4, 40}, {16, 8, 20}},
                            Building{"Flats", {-25, 12, -40}, {20, 24, 30}},
                            Building{"Shop", {25, 3, -40}, {14, 6, 14}}}) {
    staticBox(b.name, b.at, b.size, city);
  }
}

void WaterPool(GameObject* city, GameObject* failedPanel) {
  GameObject* pool = Node("WaterPool", city);
  pool->tag = "Water";
  pool->layer = 4;  // Water
  pool->transform().setPosition({0, 0.5f, 250});
  auto* volume = pool->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({30, 2, 30});
  pool->AddComponent<failedLevel>()->failedPanel = failedPanel;
}

GameObject* Panel(GameObject* canvas, const std::string& name, const std::string& title) {
  GameObject* panel = Node(name, canvas);
  AddLabel(panel, name + "Title", title);
  panel->SetActive(false);
  return panel;
}

// Ends the entry fade a moment after it shows, as its animation would.
class FadeOut : public engine::Component {
 public:
  void OnEnable() override { Invoke("deactiverFading", 1.0f, &FadeOut::end); }

 private:
  void end() {
    if (auto* fade = GetComponent<fadeHandler>()) fade->deactiverFading();
  }
};

// Cars in this scene are driven by the touch controls while it is open.
class TouchDriving : public engine::Component {
 public:
  void OnEnable() override { vehicle::Settings::Instance()->mobileController = true; }
  void OnDisable() override { vehicle::Settings::Instance()->mobileController = false; }
};

MOTX_UIController* TouchControl(GameObject* parent, const char* name) {
  GameObject* o = Node(name, parent);
  o->AddComponent<ui::Button>();
  return o->AddComponent<MOTX_UIController>();
}

// The in-car controls: the dashboard read-outs, the reset button and the six touch controls.
void Dashboard(GameObject* carControls) {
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

  GameObject* touch = Node("TouchControls", carControls);
  dashboard->mobileControllers = touch;
  auto* inputs = touch->AddComponent<input::MobileInputs>();
  inputs->gasButton = TouchControl(touch, "Gas");
  inputs->brakeButton = TouchControl(touch, "Brake");
  inputs->leftButton = TouchControl(touch, "Left");
  inputs->rightButton = TouchControl(touch, "Right");
  inputs->handbrakeButton = TouchControl(touch, "Handbrake");
  MOTX_UIController* boost = TouchControl(touch, "Boost");
  boost->isNos = true;
  boost->nosFiller = dashboard;
  boost->count = 3;
  boost->Counter = AddLabel(&boost->gameObject(), "BoostCharges", "3");
  inputs->nosButton = boost;
  inputs->windEffect = Node("WindEffect", carControls);
  inputs->windEffect->SetActive(false);
  carControls->AddComponent<TouchDriving>();
}

GameObject* WalkingPlayer(GameObject* controls, GameObject* camera) {
  GameObject* player = Node("Player");
  player->transform().setPosition({-6, 0, -20});
  character::WalkingCharacter* walker = character::WalkingCharacter::AddTo(*player);
  walker->input = controls->AddComponent<character::CharacterInput>();
  walker->view = camera;
  auto* follow = camera->AddComponent<character::ThirdPersonCamera>();
  follow->target = player;
  auto* chooser = player->AddComponent<Players>();
  for (const char* model : kCharacterModels) {
    GameObject* body = Node(model, player);
    body->SetActive(false);
    chooser->players.emplace_back(body);
  }
  return player;
}

}  // namespace

void BuildCity() {
  VehicleManagers();
  GameObject* city = Node("City");
  Streets(city);
  // Each on a lane of its own, so any of them can drive off straight ahead.
  ParkedCar("Hatchback", {-8, 0, 0}, 0, city);
  ParkedCar("Van", {3, 0, -35}, 0, city);
  ParkedCar("SportsCar", {10, 0, 20}, 180, city);

  GameObject* hud = Canvas("HUD");
  AddCoinLabel(hud);
  GameObject* panels = Canvas("Panels");
  GameObject* failed = Panel(panels, "FailedPanel", "Level failed");
  WaterPool(city, failed);

  auto* manager = Node("GameManager")->AddComponent<GameManager>();
  auto* hub = manager->gameObject().AddComponent<gameManager>();
  Node("Coroutines")->AddComponent<coroutineManager>();
  Node("AdTimer")->AddComponent<TimerScriptAD>();

  GameObject* footControls = Node("FootControls");
  GameObject* footCamera = Node("FootCamera");
  GameObject* player = WalkingPlayer(footControls, footCamera);
  auto* detection = player->AddComponent<controllerDetection>();

  GameObject* carControls = Canvas("CarControls");
  Dashboard(carControls);
  GameObject* carCamera = Node("MOTX_Camera");
  carCamera->AddComponent<vehicle::VehicleCamera>();
  carControls->SetActive(false);
  carCamera->SetActive(false);
  manager->allControllers = {{footControls, footCamera, player}, {carControls, carCamera, nullptr}};
  manager->motxCamera = carCamera;
  manager->_controllerDetection = detection;

  UIElements& ui = manager->uiElements;
  ui.carEnterBtn =
      &AddButton(hud, "EnterCar", Call(detection, &controllerDetection::getInBtn))->gameObject();
  ui.carExitBtn =
      &AddButton(hud, "ExitCar", Call(detection, &controllerDetection::getOutBtn))->gameObject();
  ui.carEnterBtn->SetActive(false);
  ui.carExitBtn->SetActive(false);
  GameObject* fade = Node("Fade", hud);
  fade->AddComponent<fadeHandler>();
  fade->AddComponent<FadeOut>();
  fade->SetActive(false);
  ui.fadeManager = fade;
  ui.pausePanel = Panel(panels, "PausePanel", "Paused");
  AddButton(hud, "Pause", Call(manager, &GameManager::pauseGame));
  AddButton(ui.pausePanel.get(), "Resume", Call(manager, &GameManager::resume));
  manager->IsBusted = Panel(panels, "BustedPanel", "Busted");

  hub->_ui_Elements.timerObj = Node("LevelTimer", hud);
  hub->_ui_Elements.timerText = AddLabel(hub->_ui_Elements.timerObj.get(), "TimerText", "");
  hub->_ui_Elements.timerObj->SetActive(false);
  AddButton(failed, "Restart", Call(hub, &gameManager::restart));

  AddCountdown(hud, player);
  BuildDriftAndFuel(city);
}

}  // namespace content
