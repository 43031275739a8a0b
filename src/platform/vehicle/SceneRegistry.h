#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace vehicle {

struct VehicleEvents {
  static inline engine::StaticEvent OnVehicleChanged;
  static inline engine::StaticEvent OnUISpawned;
  static inline engine::StaticEvent OnUIDestroyed;
};

// Follows a car from behind (mode 0), sits at the driver's eyes (mode 1) or stays at a fixed
// cinematic spot (mode 4).
class VehicleCamera : public MOTX_GenericComponent {
 public:
  static constexpr int kThirdPerson = 0;
  static constexpr int kFirstPerson = 1;

  engine::Ref<CarController> cameraTarget;
  int cameraMode = 0;
  math::Vector3 driverEye{-0.35f, 1.25f, 0.1f};  // in the car's own frame
  float TPSDistance = 5.8f;
  float TPSHeight = 1.4f;
  float TPSMaximumFOV = 70;

  void LateUpdate() override;
};

// Shakes the camera by a stress that fades away.
class CameraShake : public engine::Component {
 public:
  float stress = 0;  // 0 to 1
  float maxShake = 0.5f;
  float recovery = 1.5f;  // stress lost per second

  void InduceStress(float amount);
  float shake() const { return stress * stress * maxShake; }
  void Update() override;
};

// Who the player drives, with which canvas and camera; one per scene. The scene's builder makes
// it; registering a player car in a scene without one makes it there.
class SceneManager : public MOTX_GenericComponent {
 public:
  // Null when the loaded scenes have none.
  static SceneManager* Instance();

  engine::Ref<CarController> activePlayerVehicle;
  engine::Ref<engine::GameObject> activePlayerCanvas;
  engine::Ref<VehicleCamera> activePlayerCamera;
  bool disableUIWithNoPlayerVehicle = false;

  static void RegisterPlayerVehicle(CarController* car, bool controllable = true,
                                    bool engineRunning = true);
};

struct VehicleSpawner {
  // A running copy of `carTemplate` (a car controller on its root).
  static CarController* SpawnVehicle(const engine::GameObject& carTemplate, math::Vector3 position,
                                     math::Quaternion rotation, bool registerAsPlayerVehicle,
                                     bool isControllable, bool isEngineRunning);
};

}  // namespace vehicle
