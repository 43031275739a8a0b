#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vehicle/FuelTank.h"
#include "platform/vehicle/MOTX_Shared.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// Air drag and downforce, both growing with the square of the speed.
class AeroDynamics : public VehicleComponent {
 public:
  float dragCoefficient = 0.4f;  // N per (m/s)²
  float downForce = 0.5f;        // N per (m/s)²
  // A game extension that runs after the aerodynamics every physics step.
  std::function<void()> afterStep;

  void FixedUpdate() override;
};

// Where the player's inputs arrive (touch controls, replays, the scenario runner). While
// `overridePlayerInputs` is on the car drives on the inputs handed to `OverrideInputs` and
// ignores the player's.
class InputReceiver : public VehicleComponent {
 public:
  bool overrideExternalInputs = false;
  bool overridePlayerInputs = false;
  MOTX_Inputs overriddenInputs;

  void OverrideInputs(const MOTX_Inputs& inputs) { overriddenInputs = inputs; }
};

class Audio : public VehicleComponent {};
class Particles : public VehicleComponent {};

class Lights : public VehicleComponent {
 public:
  bool lowBeamHeadlightsOn() const;
  bool indicatorLeftOn() const;
  bool indicatorRightOn() const;
};

// Braking, stability and traction aids; each engaged flag shows whether it acted this step.
class Stability : public VehicleComponent {
 public:
  bool ABS = true;
  bool ESP = true;
  bool TCS = true;
  float tractionHelperStrength = 0.1f;
  bool ABSEngaged = false;
  bool ESPEngaged = false;
  bool TCSEngaged = false;
};

// Upgrade levels a customizer keeps for its car.
struct CustomizationLoadout {
  int engineLevel = 0;
  int brakeLevel = 0;
  int handlingLevel = 0;
  int speedLevel = 0;
};

class Customizer : public VehicleComponent {
 public:
  std::string saveFileName;
  bool autoSave = true;
  CustomizationLoadout loadout;
};

// Level-of-detail base; the game supplies the component that picks levels.
class LevelOfDetail : public VehicleComponent {};

class Boost : public VehicleComponent {
 public:
  float boostForce = 8000;     // N along the car while boosting
  float fillAmount = 1;        // 0 empty to 1 full
  float consumption = 0.25f;   // fill per second of boost
  float regeneration = 0.05f;  // fill per second without boost
  bool boosting = false;

  void FixedUpdate() override;
};

// Boost plus the slots the game fills with its own add-ons.
class OtherAddonsManager : public VehicleComponent {
 public:
  engine::Ref<Boost> boost;
  engine::Ref<MOTX_FuelTank> fuelTank;
  engine::Ref<VehicleComponent> recorder;
  engine::Ref<VehicleComponent> wheelBlur;
};

}  // namespace vehicle
