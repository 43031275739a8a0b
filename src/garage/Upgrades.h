#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"

namespace garage {

// The name a car's garage keys start with: its customizer's save name, which every copy of one
// catalogue car shares (the showroom's copy, the city's driveable copy), else its root's name.
std::string CarKey(const engine::Component& part);

// Where a level puts a value: stock at 0, the maximum at kMaxLevel, a fifth of the way per level.
float LevelValue(float stock, float maximum, int level);

}  // namespace garage

// One performance class of a car, levels 0 to kMaxLevel, stored under the car's key + `key`.
class VL_VehicleUpgrade : public engine::Component {
 public:
  static constexpr int kMaxLevel = 5;

  float maximum = 0;
  float stock = -1;  // taken from the car on first use

  int level() const { return level_; }
  // Values above kMaxLevel are ignored. A change is mirrored on the car's upgrade manager.
  void setLevel(int level);

  // Reads the stored level (when it is a valid one) and applies it without storing.
  void Initialize();
  void UpdateStats();  // applies and stores the level
  void UpdateStatsWithoutSave();
  // Follows the car: a value tuned above the maximum raises the maximum.
  void Update() override;

  std::string Key() const;

 protected:
  VL_VehicleUpgrade(const char* key, float defaultMaximum) : maximum(defaultMaximum), key_(key) {}
  vehicle::CarController* car();
  virtual float read(vehicle::CarController& car) const = 0;
  virtual void write(vehicle::CarController& car, float value) const = 0;

 private:
  const char* key_;
  int level_ = 0;
  engine::Ref<vehicle::CarController> car_;
};

// The engine's maximum torque, N·m.
class VL_VehicleUpgrade_Engine : public VL_VehicleUpgrade {
 public:
  VL_VehicleUpgrade_Engine() : VL_VehicleUpgrade("EngineLevel", 500) {}

 protected:
  float read(vehicle::CarController& car) const override;
  void write(vehicle::CarController& car, float value) const override;
};

// Both axles' maximum brake torque, N·m, taken from the front axle.
class VL_VehicleUpgrade_Brake : public VL_VehicleUpgrade {
 public:
  VL_VehicleUpgrade_Brake() : VL_VehicleUpgrade("BrakeLevel", 5000) {}

 protected:
  float read(vehicle::CarController& car) const override;
  void write(vehicle::CarController& car, float value) const override;
};

// The stability component's traction-assist strength.
class VL_VehicleUpgrade_Handling : public VL_VehicleUpgrade {
 public:
  VL_VehicleUpgrade_Handling() : VL_VehicleUpgrade("HandlingLevel", 0.35f) {}

 protected:
  float read(vehicle::CarController& car) const override;
  void write(vehicle::CarController& car, float value) const override;
};

// The garage's upgrade manager on a car: its three classes on child objects.
class VL_VehicleUpgrade_UpgradeManager : public engine::Component {
 public:
  enum class Class { Engine, Brake, Handling };

  // Mirrors of the members' levels, refreshed when a member's level changes.
  int engineLevel = 0;
  int brakeLevel = 0;
  int handlingLevel = 0;

  VL_VehicleUpgrade* Member(Class which);
  int Level(Class which);
  // The car's stored levels, applied whenever a copy of it comes to life.
  void Start() override { Initialize(); }
  void Initialize();
  // One level more (never beyond the top), applied and stored.
  void Upgrade(Class which);
  // Reads the members' levels into the mirrors.
  void Refresh();

 private:
  // Found on first use, so reading a level never walks the car's hierarchy again.
  engine::Ref<VL_VehicleUpgrade> members_[3];
};

// The final drive ratio: each level lowers it towards `efficiency`'s target for a higher top speed.
class MOTX_VehicleUpgrade_Speed : public engine::Component {
 public:
  int SpeedLevel = 0;  // setLevel ignores values above 5
  float defRatio = -1;
  float efficiency = 1.2f;

  void setLevel(int level);
  void Initialize() { UpdateStats(); }
  void UpdateStats();
  void Restore();
  // The ratio at `level` from `stock`.
  static float Ratio(float stock, float efficiency, int level);
};

// A car's modification hub: its upgrade manager and its cosmetic managers, found among its
// children.
class VL_PaintManager;
class VL_ModApplier : public engine::Component {
 public:
  VL_VehicleUpgrade_UpgradeManager* UpgradeManager();
  VL_PaintManager* PaintManager();
  // The car's manager of one cosmetic kind, or null when the car has none.
  template <class T>
  T* Manager() {
    return gameObject().GetComponentInChildren<T>(true);
  }

 private:
  engine::Ref<VL_VehicleUpgrade_UpgradeManager> upgrades_;
  engine::Ref<VL_PaintManager> paint_;
};

// A garage buy button for one class of the shown car: shows the price until the class is full.
class VL_UIModificationUpgrade : public engine::Component {
 public:
  using Class = VL_VehicleUpgrade_UpgradeManager::Class;

  Class upgradeClass = Class::Engine;
  int upgradePrice = 0;
  bool fullyUpgraded = false;
  engine::Ref<ui::Text> priceLabel;
  engine::Ref<engine::GameObject> priceImage;

  void Update() override;
  void OnClick();
};
