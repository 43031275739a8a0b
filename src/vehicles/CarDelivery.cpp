#include "vehicles/CarDelivery.h"

#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"
#include "vehicles/CarSwitching.h"

using engine::Debug;
using engine::GameObject;
using engine::LayerMask;
using math::Quaternion;
using math::Vector3;
using physics::Physics;
using store::Prefs;

namespace {

constexpr const char* kNoSpawnPoint = "Couldn't find a suitable spawn point.";

void setAdTimer(float seconds) {
  if (auto* timer = engine::Find<TimerScriptAD>()) timer->myFloat = seconds;
}

}  // namespace

// ---- NewCarSpawnerManager ----

void NewCarSpawnerManager::Awake() {
  NewCarSpawnerManager* first = Instance();
  if (first && first != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

bool NewCarSpawnerManager::SpawnCarPrefab(int carIndex) {
  hooks::WithHandler("ShowRewardedAdsBoth", [this](Handler& h) {
    h.HideMediumBannerEvent();
    h.ShowRewardedAdsBoth({*this, [] {}});
  });
  const int count = static_cast<int>(carPrefabs.size());
  if (carIndex < 0 || carIndex >= count) {
    Debug::LogError("Invalid car index: " + std::to_string(carIndex) + ". Must be between 0 and " +
                    std::to_string(count - 1) + ".");
    return false;
  }
  return deliver(carPrefabs[carIndex].get());
}

bool NewCarSpawnerManager::deliver(const GameObject* prefab) {
  if (!prefab) {
    Debug::LogError("Prefab is null.");
    return false;
  }
  std::optional<Vector3> at = spawnPoint();
  if (!at) {
    Debug::LogWarning(kNoSpawnPoint);
    return false;
  }
  deliveredCar = engine::Instantiate(*prefab, *at, Quaternion::identity());
  hooks::LogEvent("Car_Is_Claim");
  return true;
}

// The car is made at `heightAboveGround` over the ground found ahead, and pushed on once when
// something stands close. A spot that would bury the car under the ground found, or that is still
// inside something after the push, gives no point rather than a car stuck in it.
std::optional<Vector3> NewCarSpawnerManager::spawnPoint() const {
  if (!myPlayer) return std::nullopt;
  const engine::Transform& player = myPlayer->transform();
  const Vector3 probe =
      player.position() + player.forward() * spawnDistance + Vector3::up() * kProbeLift;
  physics::RaycastHit hit;
  if (!Physics::Raycast(probe, -Vector3::up(), hit, kProbeReach, groundLayer)) return std::nullopt;
  if (hit.collider->gameObject().layer == LayerMask::NameToLayer("Water")) return std::nullopt;
  if (hit.point.y > heightAboveGround) return std::nullopt;

  const std::uint32_t standing = LayerMask::GetMask({"Default"});
  Vector3 at{hit.point.x, heightAboveGround, hit.point.z};
  if (!Physics::OverlapSphere(at, kCrowdedRadius, standing).empty()) {
    at = at + player.forward() * kCrowdedStep;
  }
  if (!Physics::OverlapSphere(at, kCarClearance, standing, physics::QueryTriggerInteraction::Ignore)
           .empty()) {
    return std::nullopt;
  }
  return at;
}

void NewCarSpawnerManager::OffPanel() {
  hooks::WithHandler("HideMediumBannerEvent", [](Handler& h) { h.HideMediumBannerEvent(); });
}

void NewCarSpawnerManager::Garage() {
  engine::Time::setTimeScale(1);
  LoadThroughLoadingScene("PlayerSelection");
}

// ---- LuxyCars ----

void LuxyCars::OnEnable() {
  if (cars.empty()) {
    Debug::LogWarning("There are no cars in the list.");
    return;
  }
  const Car& car = cars[currentCarIndex];
  if (carNameText) carNameText->text = car.carName;
  if (carImage && !car.carImages.empty()) carImage->sprite = car.carImages;
}

// A video is only asked for when it can pay out: not once the level has failed (the car would
// go down with it), and not when a dropped car would find no spot.
void LuxyCars::SpawnCar() {
  engine::Time::setTimeScale(1);
  hooks::Click();
  if (gameManager* hub = gameManager::instance.get(); hub && hub->levelFailed) {
    Debug::Log("The level has failed: no special car now.");
    gameObject().SetActive(false);
    return;
  }
  const bool exchanging = myCar && !cars.empty();
  if (!exchanging && onVantorPlayer && !onVantorPlayer->CanDeliver()) {
    Debug::LogWarning(kNoSpawnPoint);
    return;
  }
  hooks::ShowRewarded({this, &LuxyCars::newCarSpawn});
}

void LuxyCars::cancel() {
  engine::Time::setTimeScale(1);
  hooks::Click();
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    Prefs::SetInt("adShowMore", 5);
    h.showWaitInterstitial();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  gameObject().SetActive(false);
  setAdTimer(kAdTimerAfterOffer);
  hooks::LogEvent("Luxy_Car_Is_Not_Spawn");
}

void LuxyCars::newCarSpawn() {
  setAdTimer(kAdTimerAfterOffer);
  if (!exchange() && !drop()) return;
  hooks::LogEvent("Luxy_Car_Is_Spawn");
}

// A drop that made no car keeps the offer where it was and the panel open, so the car is not
// lost: the player can move and take it again.
bool LuxyCars::drop() {
  if (!onVantorPlayer || !onVantorPlayer->SpawnCarPrefab(specialCarIndex)) return false;
  advanceSpecial();
  if (!cars.empty()) currentCarIndex = (currentCarIndex + 1) % static_cast<int>(cars.size());
  gameObject().SetActive(false);
  return true;
}

// Swaps the special car the player drives for the showcase car on the spot. The old car is
// hidden before the new one is made, so nothing on the new car meets a live copy of itself; the
// new car is handed to everything that follows the player's car, as getting in does.
bool LuxyCars::exchange() {
  if (!myCar || cars.empty()) return false;
  const Vector3 at = myCar->transform().position();
  const Quaternion facing = myCar->transform().rotation();
  myCar->SetActive(false);
  engine::Destroy(myCar.get());

  const Car& car = cars[currentCarIndex];
  GameObject* driven = car.carObject ? engine::Instantiate(*car.carObject, at, facing) : nullptr;
  if (car.carObjectforEnv) {
    GameObject* parked = engine::Instantiate(*car.carObjectforEnv, at, facing);
    parked->SetActive(false);
    auto* entry = parked->GetComponentInChildren<controllerCollision>(true);
    if (replaceCar && entry) replaceCar->controller = &entry->gameObject();
  }
  myCar = driven;
  auto* controller = driven ? driven->GetComponent<vehicle::CarController>() : nullptr;
  if (replaceCar) {
    replaceCar->obj1 = driven;
    if (controller) replaceCar->handOver(*controller);
  }
  currentCarIndex = (currentCarIndex + 1) % static_cast<int>(cars.size());
  advanceSpecial();
  return true;
}

void LuxyCars::advanceSpecial() {
  specialCarIndex = specialCarIndex >= kLastSpecial ? kFirstSpecial : specialCarIndex + 1;
}

// ---- carDeliveryButton ----

void carDeliveryButton::Deliver() {
  if (button && !button->interactable) return;
  if (NewCarSpawnerManager* spawner = NewCarSpawnerManager::Instance()) {
    spawner->SpawnCarPrefab(carIndex);
  }
  if (!button) return;
  button->interactable = false;
  Invoke("ready", cooldown, [this] {
    if (button) button->interactable = true;
  });
}
