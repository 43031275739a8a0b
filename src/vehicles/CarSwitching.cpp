#include "vehicles/CarSwitching.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Hooks.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/FuelAndDamage.h"
#include "vehicles/RaceManager.h"

using engine::GameObject;
using engine::Sequence;
using engine::WaitForSeconds;
using math::Vector3;
using store::Prefs;

namespace {

constexpr const char* kCollectable = "Collectable";

void show(const engine::Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

vehicle::VehicleCamera* vehicleCamera() {
  GameManager* manager = GameManager::instance.get();
  if (!manager || !manager->motxCamera) return nullptr;
  return manager->motxCamera->GetComponent<vehicle::VehicleCamera>();
}

void switchToSet(std::size_t index) {
  GameManager* manager = GameManager::instance.get();
  if (manager && index < manager->allControllers.size()) {
    manager->setController(manager->allControllers[index]);
  }
}

UIElements* uiElements() {
  return GameManager::instance ? &GameManager::instance->uiElements : nullptr;
}

}  // namespace

// ---- coroutineManager ----

void coroutineManager::getIn(const std::string& controllerName) {
  StartCoroutine(DelayedIn(controllerName));
}

void coroutineManager::getOut(const std::string& controllerName) {
  StartCoroutine(DelayedOut(controllerName));
}

Sequence coroutineManager::DelayedIn(std::string controllerName) {
  co_await WaitForSeconds{0.8f};
  if (controllerName != kCollectable) co_return;
  if (UIElements* ui = uiElements()) {
    show(ui->carEnterBtn, false);
    show(ui->carExitBtn, true);
  }
}

Sequence coroutineManager::DelayedOut(std::string controllerName) {
  co_await WaitForSeconds{0.7f};
  if (controllerName != kCollectable) co_return;
  if (UIElements* ui = uiElements()) {
    show(ui->carEnterBtn, false);
    show(ui->carExitBtn, false);
  }
  switchToSet(0);
}

// ---- controllerDetection ----

GameObject* controllerDetection::markerOf(const GameObject& entryTrigger) const {
  auto* collision = entryTrigger.GetComponent<controllerCollision>();
  return collision ? collision->carEngineEnabled.get() : nullptr;
}

void controllerDetection::OnTriggerEnter(physics::Collider& other) {
  GameObject& object = other.gameObject();
  if (!object.CompareTag(kCollectable)) return;
  controllerName = kCollectable;
  controller = &object;
  if (GameObject* marker = markerOf(object)) marker->SetActive(true);
  if (UIElements* ui = uiElements()) show(ui->carEnterBtn, true);
}

void controllerDetection::OnTriggerExit(physics::Collider& other) {
  GameObject& object = other.gameObject();
  if (!object.CompareTag(kCollectable)) return;
  if (UIElements* ui = uiElements()) show(ui->carEnterBtn, false);
  if (GameObject* marker = markerOf(object)) marker->SetActive(false);
}

void controllerDetection::getInBtn() {
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    Prefs::SetInt("adShowMore", 5);
    h.showWaitInterstitial();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  hooks::TimerNudge();
  if (controllerName != kCollectable) return;
  if (UIElements* ui = uiElements()) show(ui->fadeManager, true);
  if (controller) {
    switchToSet(1);
    if (GameObject* parked = controller->parentObject()) parked->SetActive(false);
    GameObject* marker = markerOf(*controller);
    auto* engineMarker = marker ? marker->GetComponent<carEngineEnable>() : nullptr;
    if (engineMarker && engineMarker->motxCarEngine) {
      GameObject* copy = engine::Instantiate(engineMarker->motxCarEngine->gameObject(),
                                             controller->transform().position(),
                                             controller->transform().rotation());
      obj1 = copy;
      if (auto* car = copy->GetComponent<vehicle::CarController>()) handOver(*car);
    } else {
      engine::Debug::LogError("the car at '" + controller->name + "' has no driveable template");
    }
  }
  if (coroutineManager::instance) coroutineManager::instance->getIn(kCollectable);
  hooks::LogEvent("PLAYER_HAS_ENTERED_THE_VEHICLE");
}

// Everything that follows the player's car now follows the copy, in this order. Receivers that
// this scene lacks are skipped.
void controllerDetection::handOver(vehicle::CarController& copy) {
  if (vehicle::VehicleCamera* camera = vehicleCamera()) camera->cameraTarget = &copy;
  if (vehicle::SceneManager* registry = vehicle::SceneManager::Instance()) {
    registry->activePlayerVehicle = &copy;
  } else {
    engine::Debug::LogError("no vehicle scene manager takes the car just got into");
  }
  if (VL_UICanvasManager* hud = VL_UICanvasManager::Instance()) {
    hud->player = copy.GetComponent<VL_PlayerManager>();
  }
  // The race pays the drifts of the car the player actually drives.
  if (VL_GameplayManager* race = VL_GameplayManager::Instance()) race->currentPlayerCar = &copy;
  if (DamageSystem* damage = engine::Find<DamageSystem>()) {
    damage->SetCarDamageSystem(copy.GetComponent<DamgerOnMyCar>());
  }
  if (FuelSystem* fuel = engine::Find<FuelSystem>()) fuel->fuelTank = copy.GetComponent<FuelTank>();
}

void controllerDetection::getOutBtn() {
  Prefs::SetInt("adShowMore", 5);
  if (controllerName != kCollectable || !obj1) return;
  if (auto* car = obj1->GetComponent<vehicle::CarController>()) car->brakeInput_P = 0;
  if (auto* body = obj1->GetComponent<physics::Rigidbody>()) body->drag = 2;
  Invoke("getOut", 1.0f, &controllerDetection::getOut);
}

void controllerDetection::getOut() {
  hooks::StandardInterstitialRequest();
  if (controllerName != kCollectable) return;
  if (obj1) {
    if (GameObject* parked = controller ? controller->parentObject() : nullptr) {
      parked->transform().setPosition(obj1->transform().position());
      parked->transform().setRotation(obj1->transform().rotation());
      parked->SetActive(true);
    }
    engine::Destroy(obj1.get());
  }
  // The vehicle camera still follows the copy, so the character lands at its exit point.
  switchToSet(0);
  if (coroutineManager::instance) coroutineManager::instance->getOut(kCollectable);
  hooks::LogEvent("PLAYER_HAS_EXITED_THE_VEHICLE");
}

// ---- companions ----

void MOTXCaemraFar::OnEnable() {
  if (vehicle::VehicleCamera* camera = vehicleCamera()) {
    camera->TPSDistance = distanceToVehicale;
    camera->TPSHeight = heightToVehicale;
  }
}

void MOTXCaemraFar::OnDisable() {
  if (vehicle::VehicleCamera* camera = vehicleCamera()) {
    camera->TPSDistance = 5.8f;
    camera->TPSHeight = 1.4f;
  }
}

void BodyActivate::Start() {
  bool high = engine::Application::systemMemorySize() > 4096;
  show(bodyHigh, high);
  show(bodyLow, !high);
}

void playerLook::Update() {
  if (!playerObject && getPlayer && getPlayer->obj1) playerObject = getPlayer->obj1.get();
  if (!playerObject) return;
  Vector3 delta = playerObject->transform().position() - transform().position();
  if (delta.magnitude() > distanceThreshold) return;
  if (delta.sqrMagnitude() <= stoppingDistance * stoppingDistance) {
    distance1 = true;
    return;
  }
  float yaw = math::Quaternion::LookRotation({delta.x, 0, delta.z}).eulerAngles().y;
  transform().setRotation(math::Quaternion::Euler(0, yaw, 0));
  distance1 = false;
}

bool AddRig::IsTargetTag(const std::string& tag) const {
  return std::find(targetTags.begin(), targetTags.end(), tag) != targetTags.end();
}

void AddRig::OnCollisionEnter(physics::Collision& collision) {
  if (collision.gameObject) hit(*collision.gameObject);
}

void AddRig::OnTriggerEnter(physics::Collider& other) { hit(other.gameObject()); }

void AddRig::hit(GameObject& other) {
  auto* body = other.GetComponent<physics::Rigidbody>();
  if (!IsTargetTag(other.tag) || !body) return;
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  if (registry && registry->activePlayerCamera) {
    if (auto* shake = registry->activePlayerCamera->GetComponent<vehicle::CameraShake>()) {
      shake->InduceStress(0.007f);
    }
  }
  Vector3 delta = other.transform().position() - transform().position();
  Vector3 direction = delta.magnitude() <= 1e-5f ? Vector3::zero() : delta.normalized();
  body->AddForce(direction * hitForce, physics::ForceMode::Impulse);
  engine::Destroy(&other, DestryTimer);
}

void checkActive::Update() {
  if (!countStart) return;
  count -= engine::Time::deltaTime();
  if (count <= 0) engine::Destroy(&gameObject());
}

void enableFalse::OnEnable() { StartCoroutine(HideLater()); }

Sequence enableFalse::HideLater() {
  co_await WaitForSeconds{2};
  gameObject().SetActive(false);
}

void fadeHandler::deactiverFading() {
  gameObject().SetActive(false);
  hooks::WithHandler("LoadInterstitialAd", [](Handler& h) { h.LoadInterstitialAd(); });
}
