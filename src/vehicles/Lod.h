#pragma once

#include <vector>

#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/MeshDamage.h"

// A car's level of detail: the farther it is from the main camera, the fewer of its optional
// parts run. Level 0 runs everything; 1 drops the wheel details, lights, aerodynamics, aids,
// damage, particles and wheel blur; 2 and 3 drop the engine sound too.
class MOTX_Lod : public vehicle::LevelOfDetail {
 public:
  std::vector<engine::Ref<vehicle::WheelCollider>> wheelColliders;
  engine::Ref<vehicle::Lights> lights;
  engine::Ref<vehicle::Audio> audios;
  engine::Ref<vehicle::AeroDynamics> aeroDynamics;
  engine::Ref<vehicle::Stability> stability;
  engine::Ref<vehicle::Damage> damage;
  engine::Ref<vehicle::Particles> particles;
  engine::Ref<vehicle::VehicleComponent> wheelBlur;
  bool forceToFirstLevel = false;
  bool forceToLatestLevel = false;
  int currentLODLevel = 0;
  float lodFactor = 0.8f;  // scales every border

  void Reload();

  // The level at `distance` metres from the camera with `lodFactor`.
  static int LevelAt(float distance, float lodFactor);

  void Initialize(vehicle::CarController& car) override;
  void OnEnable() override;
  void Update() override;

 private:
  void apply(int level);

  int currentLODLevel_Old = 0;
};
