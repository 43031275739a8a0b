#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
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

// The engine's sound as the state of its source: the pitch follows the revolutions and the
// volume the throttle, so a sound back end only has to play the source.
class Audio : public VehicleComponent {
 public:
  engine::Ref<audio::AudioSource> engineSound;  // on this object; made when awake if missing
  float minPitch = 0.6f;                        // at the engine's idle
  float maxPitch = 2.2f;                        // at its limiter
  float idleVolume = 0.35f;                     // with no throttle
  float volumeResponse = 8;                     // per second: how fast the volume follows

  void Awake() override;
  // Switched off, the engine falls silent.
  void OnDisable() override;
  void Update() override;
};

// One puff of smoke.
struct Particle {
  math::Vector3 position;
  math::Vector3 velocity;
  float age = 0;
  float lifetime = 0;  // 0: a free slot
};

// Tyre smoke from sliding wheels and exhaust from the tail pipe, from a fixed pool: with the
// pool full a new puff is skipped rather than the pool grown.
class Particles : public VehicleComponent {
 public:
  static constexpr int kPoolSize = 48;
  math::Vector3 exhaustPosition{0.4f, 0.35f, -2.1f};  // on the car
  float exhaustRate = 6;    // puffs a second at idle, three times that at full throttle
  float smokeRate = 25;     // puffs a second from each sliding wheel
  float smokeSlip = 0.35f;  // slip (ratio along, radians across) from which a tyre smokes
  float lifetime = 1.2f;    // s

  int alive() const { return alive_; }
  const std::array<Particle, kPoolSize>& pool() const { return pool_; }
  // Switched off, the smoke is gone rather than left hanging.
  void OnDisable() override;
  void Update() override;

 private:
  void emitExhaust(const vehicle::CarController& car, float dt);
  void emitSmoke(vehicle::CarController& car, float dt);
  // Emits a puff once `due` reaches one; `due` gathers rate × time between puffs.
  void emit(float& due, float rate, float dt, math::Vector3 at, math::Vector3 velocity);
  void age(float dt);

  std::array<Particle, kPoolSize> pool_{};
  int alive_ = 0;
  std::size_t used_ = 0;  // the slots past this one are all free
  float exhaustDue_ = 0;
  std::array<float, 4> smokeDue_{};  // per wheel, the first four
};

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
