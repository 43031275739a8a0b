#pragma once

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"

// The two gauges every driveable car keeps per car id in the store: fuel from 0 to 100 and
// health from 0 to its maximum. Either at 0 slows the game and offers an advert to carry on.

class FuelSystem;
class DamageSystem;

// On the car: burns game fuel while the car moves.
class FuelTank : public engine::Component {
 public:
  static constexpr float kFull = 100;
  static constexpr float kMovingKmh = 5;

  float fuelFillAmount = kFull;
  float fuelConsumptionRate = 1;         // units per second while moving
  std::function<void()> OnFuelDepleted;  // once, when the level reaches 0
  std::string carID;
  engine::Ref<FuelSystem> fuelSystem;

  static std::string Key(const std::string& carID) { return carID + "_Fuel"; }

  void Start() override;
  void Update() override;
  void RefillFuel(float amount);

 private:
  void updateGauge();
  void store();

  bool isFuelDepleted = false;
  engine::Ref<vehicle::CarController> car_;
};

// In the scene: the fuel gauge of the car being driven and the out-of-fuel panel.
class FuelSystem : public engine::Component {
 public:
  engine::Ref<FuelTank> fuelTank;  // the car being driven
  engine::Ref<ui::Image> fuelGauge;
  engine::Ref<engine::GameObject> fuelPanel;
  engine::Ref<ui::Button> refillWithAdButton;
  float refillAmount = 0.5f;  // share of a full tank given back
  bool isFill = true;         // the empty check is armed

  void OnEnable() override;
  void LateUpdate() override;
  // The hand-over of the driven car (null when the player leaves it): the empty check is armed
  // again, and a panel of the car left goes with it.
  void SetFuelTank(FuelTank* tank);
  void RefillFuelWithAd();
  void UpdateFuelGauge();

 private:
  bool listening_ = false;
};

// On the car: its health, lowered by hard impacts.
class DamgerOnMyCar : public engine::Component {
 public:
  static constexpr float kHarmfulImpact = 20;  // relative speed, m/s
  static constexpr float kImpactPerHealth = 25;

  float maxHealth = 100;
  engine::Ref<DamageSystem> damageSystem;
  std::string carID;

  static std::string Key(const std::string& carID) { return carID + "_Health"; }

  float currentHealth() const { return currentHealth_; }
  void Start() override;
  void OnCollisionEnter(physics::Collision& collision) override;
  void ApplyDamage(float amount);
  void RepairDamage(float amount);

 private:
  void changeHealth(float amount);
  // Only the car the player drives moves the panel.
  DamageSystem* panelIfDriven() const;

  float currentHealth_ = 100;
};

// In the scene: the damage gauge of the car being driven and the wrecked panel.
class DamageSystem : public engine::Component {
 public:
  engine::Ref<DamgerOnMyCar> currentCarDamageSystem;  // the car being driven
  engine::Ref<ui::Image> damageGauge;
  engine::Ref<engine::GameObject> damagePanel;
  engine::Ref<ui::Button> repairWithAdButton;
  float repairAmount = 0.5f;  // share of the maximum health given back

  void Start() override;
  // Null when the player leaves the car: a panel of the car left goes with it.
  void SetCarDamageSystem(DamgerOnMyCar* car);
  void UpdateDamageGauge(float currentHealth, float maxHealth);
  void RepairWithAd();

 private:
  void updateVisibility();
};

// A trigger that fills the package fuel tank of any car standing in it.
class MOTX_GasStation : public vehicle::MOTX_GenericComponent {
 public:
  float refillSpeed = 1;  // litres per second

  void OnTriggerStay(physics::Collider& other) override;
};
