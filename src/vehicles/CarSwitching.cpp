/*
 * Turns a walking player into a driver and back by trading a parked car for a driveable copy. The
 * trigger callbacks remember the entry trigger last approached; getInBtn hides the parked car,
 * makes the copy there, and handOver points the camera, HUD, race, damage, fuel and police at it.
 * getOutBtn only starts the slowing down, and getOut runs a second later to put the parked car
 * where the copy stopped. A filled obj1 means that a copy is being driven. The enter and exit
 * buttons are swapped later still by coroutineManager, whose counter lets a newer swap silence an
 * older one.
 */
#include "vehicles/CarSwitching.h"

#include <utility>

#include "gameplay/CarAids.h"
#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Hooks.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/FuelAndDamage.h"
#include "vehicles/RaceManager.h"
#include "world/PoliceStars.h"

using engine::GameObject;
using engine::Sequence;
using engine::WaitForSeconds;
using store::Prefs;

namespace {

// One string serves as the trigger's tag, the remembered controllerName and the argument of the
// delayed swaps, so all the comparisons below depend on it staying the same.
constexpr const char* kCollectable = "Collectable";

void show(const engine::Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Set 0 is selected for walking and set 1 for driving. Without a manager, or with an index past
// the end of the list, the current set stays.
void switchToSet(std::size_t index) {
  GameManager* manager = GameManager::instance.get();
  if (manager && index < manager->allControllers.size()) {
    manager->setController(manager->allControllers[index]);
  }
}

// The pointer leads into the GameManager itself, so the delayed swaps fetch it after their wait
// rather than keeping it across one.
UIElements* uiElements() {
  return GameManager::instance ? &GameManager::instance->uiElements : nullptr;
}

}  // namespace

vehicle::VehicleCamera* PlayerCarCamera() {
  GameManager* manager = GameManager::instance.get();
  if (!manager || !manager->motxCamera) return nullptr;
  return manager->motxCamera->GetComponent<vehicle::VehicleCamera>();
}

// ---- coroutineManager ----

void coroutineManager::getIn(const std::string& controllerName) {
  // The swap gets the counter's new value as its ticket. If an exit swap holds 4 and the player
  // gets back in, the entry swap takes 5, and the exit swap finds 5 when it wakes and ends.
  StartCoroutine(DelayedIn(controllerName, ++latest_));
}

void coroutineManager::getOut(const std::string& controllerName) {
  StartCoroutine(DelayedOut(controllerName, ++latest_));
}

// The name is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary string would dangle after the wait.
Sequence coroutineManager::DelayedIn(std::string controllerName, int ticket) {
  co_await WaitForSeconds{0.8f};
  if (ticket != latest_ || controllerName != kCollectable) co_return;
  if (UIElements* ui = uiElements()) {
    show(ui->carEnterBtn, false);
    show(ui->carExitBtn, true);
  }
}

Sequence coroutineManager::DelayedOut(std::string controllerName, int ticket) {
  co_await WaitForSeconds{0.7f};
  if (ticket != latest_ || controllerName != kCollectable) co_return;
  if (UIElements* ui = uiElements()) {
    show(ui->carEnterBtn, false);
    show(ui->carExitBtn, false);
  }
  // getOut has already chosen set 0, and this repeats it 0.7 seconds later. It is the step that
  // the ticket check has to keep from reaching a player who is driving again.
  switchToSet(0);
}

// ---- controllerDetection ----

GameObject* controllerDetection::markerOf(const GameObject& entryTrigger) const {
  // Null covers both a trigger without the collision component and one whose marker is not set.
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

// The remembered trigger and its kind are kept on leaving, since getOut needs them to find the
// parked car again.
void controllerDetection::OnTriggerExit(physics::Collider& other) {
  GameObject& object = other.gameObject();
  if (!object.CompareTag(kCollectable)) return;
  if (UIElements* ui = uiElements()) show(ui->carEnterBtn, false);
  if (GameObject* marker = markerOf(object)) marker->SetActive(false);
}

void controllerDetection::getInBtn() {
  if (obj1) return;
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
    // The trigger's parent is the parked car. It is hidden before the copy is made, so the two do
    // not stand in the same place.
    if (GameObject* parked = controller->parentObject()) parked->SetActive(false);
    GameObject* marker = markerOf(*controller);
    auto* engineMarker = marker ? marker->GetComponent<carEngineEnable>() : nullptr;
    if (engineMarker && engineMarker->motxCarEngine) {
      // The copy takes the position and rotation of the entry trigger, not those of the parked
      // car, so moving the trigger moves the spot where the driveable car appears.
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
  if (vehicle::VehicleCamera* camera = PlayerCarCamera()) camera->cameraTarget = &copy;
  // The dashboard reads its car from this registry every frame. It is set before OnVehicleChanged
  // below, so a listener that looks here finds the copy.
  if (vehicle::SceneManager* registry = vehicle::SceneManager::Instance()) {
    registry->activePlayerVehicle = &copy;
  } else {
    engine::Debug::LogError("no vehicle scene manager takes the car just got into");
  }
  if (gameManager* hub = gameManager::instance.get()) hub->playerCar = &copy.gameObject();
  // The dashboard's option controls follow the car they set.
  vehicle::VehicleEvents::OnVehicleChanged();
  auto* scorer = copy.GetComponent<VL_PlayerManager>();
  // The exchange empties banked_, so saved drifts reach one car only, and a later handover adds
  // nothing twice. If the copy has no scorer, they stay here for the next car.
  if (scorer) scorer->addBanked(std::exchange(banked_, {}));
  // A copy without a scorer passes null, and the HUD then stops updating its read-outs.
  if (VL_UICanvasManager* hud = VL_UICanvasManager::Instance()) hud->player = scorer;
  // The race pays the drifts of the car the player actually drives.
  if (VL_GameplayManager* race = VL_GameplayManager::Instance()) race->currentPlayerCar = &copy;
  if (DamageSystem* damage = engine::Find<DamageSystem>()) {
    damage->SetCarDamageSystem(copy.GetComponent<DamgerOnMyCar>());
  }
  if (FuelSystem* fuel = engine::Find<FuelSystem>())
    fuel->SetFuelTank(copy.GetComponent<FuelTank>());
  if (SpringJumper* jumper = engine::Find<SpringJumper>()) jumper->carController = &copy;
  if (PoliceStarsManage* police = PoliceStarsManage::instance())
    police->ChaseCar(copy.gameObject());
}

void controllerDetection::getOutBtn() {
  Prefs::SetInt("adShowMore", 5);
  if (controllerName != kCollectable || !obj1) return;
  if (auto* car = obj1->GetComponent<vehicle::CarController>()) car->brakeInput_P = 0;
  if (auto* body = obj1->GetComponent<physics::Rigidbody>()) {
    // A second press during the brake phase must not save the raised drag as the car's own. With a
    // drag of 0.05, it would record 2, and stayInCar would then restore 2.
    if (!IsInvoking("getOut")) dragBeforeLeaving_ = body->drag;
    body->drag = 2;
  }
  Invoke("getOut", 1.0f, &controllerDetection::getOut);
}

void controllerDetection::stayInCar() {
  // With no get-out pending, the saved drag is stale or still 0, so it must not be written to the
  // body.
  if (!IsInvoking("getOut")) return;
  CancelInvoke("getOut");
  if (auto* body = obj1 ? obj1->GetComponent<physics::Rigidbody>() : nullptr) {
    body->drag = dragBeforeLeaving_;
  }
}

void controllerDetection::getOut() {
  hooks::StandardInterstitialRequest();
  if (controllerName != kCollectable) return;
  if (obj1) {
    // A race still running keeps its banked drifts for the next car; a finished one has paid.
    auto* scorer = obj1->GetComponent<VL_PlayerManager>();
    if (scorer && scorer->canScore) banked_ = scorer->banked();
    if (GameObject* parked = controller ? controller->parentObject() : nullptr) {
      parked->transform().setPosition(obj1->transform().position());
      parked->transform().setRotation(obj1->transform().rotation());
      parked->SetActive(true);
    }
    // The copy's position, rotation and banked drifts have to be read before this point.
    engine::Destroy(obj1.get());
    // The panels of the car left go with it, and the slow motion they set.
    if (DamageSystem* damage = engine::Find<DamageSystem>()) damage->SetCarDamageSystem(nullptr);
    if (FuelSystem* fuel = engine::Find<FuelSystem>()) fuel->SetFuelTank(nullptr);
  }
  // The vehicle camera still follows the copy, so the character lands at its exit point.
  switchToSet(0);
  if (coroutineManager::instance) coroutineManager::instance->getOut(kCollectable);
  hooks::LogEvent("PLAYER_HAS_EXITED_THE_VEHICLE");
}

// The object hides itself first, then asks the handler to load an interstitial.
void fadeHandler::deactiverFading() {
  gameObject().SetActive(false);
  hooks::WithHandler("LoadInterstitialAd", [](Handler& h) { h.LoadInterstitialAd(); });
}
