/*
 * Places the player's camera, fades its shake, and records which car the player drives.
 * SpawnVehicle copies a template and can pass the copy to RegisterPlayerVehicle, which points the
 * camera at it and then announces the change; LateUpdate follows that target from then on.
 */
#include "platform/vehicle/SceneRegistry.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace vehicle {

void VehicleCamera::LateUpdate() {
  CarController* car = cameraTarget.get();
  // Other modes leave the camera where it stands.
  if (!car || (cameraMode != kThirdPerson && cameraMode != kFirstPerson)) return;
  engine::Transform& target = car->transform();
  if (cameraMode == kFirstPerson) {
    transform().setPosition(target.TransformPoint(driverEye));
    transform().setRotation(target.rotation());
    return;
  }
  // The distance follows the car's own forward, the height the world's up. A car at the origin
  // facing +z puts the camera at (0, 1.4, -5.8).
  transform().setPosition(target.position() - target.forward() * TPSDistance +
                          math::Vector3::up() * TPSHeight);
  // Comes after the move because the direction depends on the new position.
  transform().LookAt(target.position());
}

// Hits add up but stop at 1: 0.8 plus 0.5 gives 1.
void CameraShake::InduceStress(float amount) { stress = std::clamp(stress + amount, 0.0f, 1.0f); }

void CameraShake::Update() {
  // At 1.5 per second full stress is gone after about 0.67 s.
  stress = std::max(0.0f, stress - recovery * engine::Time::deltaTime());
}

SceneManager* SceneManager::Instance() { return engine::Find<SceneManager>(); }

void SceneManager::RegisterPlayerVehicle(CarController* car, bool controllable,
                                         bool engineRunning) {
  SceneManager* registry = Instance();
  if (!registry) {
    registry = engine::GameObject::Create("MOTX_SceneManager")->AddComponent<SceneManager>();
  }
  registry->activePlayerVehicle = car;
  // Null is allowed: it clears the player's car and the camera's target, and the event still
  // fires.
  if (car) {
    car->canControl = controllable;
    if (engineRunning) {
      car->StartEngine();
    } else {
      car->KillEngine();
    }
  }
  if (registry->activePlayerCamera) registry->activePlayerCamera->cameraTarget = car;
  // Raised last, so listeners find the new car and camera target in place.
  VehicleEvents::OnVehicleChanged();
}

CarController* VehicleSpawner::SpawnVehicle(const engine::GameObject& carTemplate,
                                            math::Vector3 position, math::Quaternion rotation,
                                            bool registerAsPlayerVehicle, bool isControllable,
                                            bool isEngineRunning) {
  // Tested on the template, so a refusal leaves no copy in the scene.
  if (!carTemplate.GetComponent<CarController>()) {
    engine::Debug::LogError("Spawn: \"" + carTemplate.name + "\" has no car controller");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(carTemplate, position, rotation);
  auto* car = copy->GetComponent<CarController>();
  // Set here too, since an unregistered car doesn't pass through RegisterPlayerVehicle.
  car->canControl = isControllable;
  if (isEngineRunning) {
    car->StartEngine();
  } else {
    car->KillEngine();
  }
  if (registerAsPlayerVehicle) {
    SceneManager::RegisterPlayerVehicle(car, isControllable, isEngineRunning);
  }
  return car;
}

}  // namespace vehicle
