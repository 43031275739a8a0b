/*
 * Raises a car's engine, brake, handling and speed values by level, and runs the garage buttons
 * that sell levels. A button reaches the upgrade manager of the car on show, which raises the
 * chosen member's level; the member works out a value between stock and maximum, writes it to the
 * car and saves the level under the car's key. Initialize replays the saved levels without saving
 * them again. The speed part works apart from the manager and changes the final drive ratio.
 */
#include "garage/Upgrades.h"

#include <algorithm>

#include "garage/Paint.h"
#include "garage/Showroom.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/Drivetrain.h"
#include "shell/Currency.h"

using store::Prefs;

namespace garage {

std::string CarKey(const engine::Component& part) {
  // The key comes from the topmost object, so parts of one car agree on it; placing the car under
  // another object changes that root and can change the key.
  engine::GameObject& root = part.transform().root().gameObject();
  auto* customizer = root.GetComponentInChildren<vehicle::Customizer>(true);
  return customizer && !customizer->saveFileName.empty() ? customizer->saveFileName : root.name;
}

float LevelValue(float stock, float maximum, int level) {
  // The cast avoids integer division. Halfway to kMaxLevel, a stock of 400 and a maximum of 600
  // give 500; levels outside the range stop at either end.
  float t = std::clamp(level / float(VL_VehicleUpgrade::kMaxLevel), 0.0f, 1.0f);
  return stock + (maximum - stock) * t;
}

}  // namespace garage

// ---- VL_VehicleUpgrade ----

void VL_VehicleUpgrade::setLevel(int level) {
  // A level over the limit is dropped, not clamped, and an unchanged one skips the manager's
  // Refresh.
  if (level > kMaxLevel || level == level_) return;
  level_ = level;
  if (auto* manager = GetComponentInParent<VL_VehicleUpgrade_UpgradeManager>(true)) {
    manager->Refresh();
  }
}

std::string VL_VehicleUpgrade::Key() const { return garage::CarKey(*this) + key_; }

vehicle::CarController* VL_VehicleUpgrade::car() {
  if (!car_) car_ = GetComponentInParent<vehicle::CarController>(true);
  return car_.get();
}

void VL_VehicleUpgrade::Initialize() {
  setLevel(Prefs::GetInt(Key(), 0));
  UpdateStatsWithoutSave();
}

void VL_VehicleUpgrade::UpdateStats() {
  UpdateStatsWithoutSave();
  Prefs::SetInt(Key(), level_);
}

void VL_VehicleUpgrade::UpdateStatsWithoutSave() {
  vehicle::CarController* c = car();
  if (!c) return;
  // A stock of -1 means not read yet. It must be read before the write below: read later, it would
  // be the upgraded value, and each level would build on the last.
  if (stock == -1) stock = read(*c);
  write(*c, garage::LevelValue(stock, maximum, level_));
}

void VL_VehicleUpgrade::Update() {
  // If the car has more than `maximum`, say 450 against 400, the limit rises to 450, so upgrading
  // does not lower the value.
  if (vehicle::CarController* c = car()) maximum = std::max(maximum, read(*c));
}

float VL_VehicleUpgrade_Engine::read(vehicle::CarController& car) const {
  return car.Engine() ? car.Engine()->maximumTorqueAsNM : 0;
}
void VL_VehicleUpgrade_Engine::write(vehicle::CarController& car, float value) const {
  if (car.Engine()) car.Engine()->maximumTorqueAsNM = value;
}

float VL_VehicleUpgrade_Brake::read(vehicle::CarController& car) const {
  const vehicle::Axle* front = car.FrontAxle();  // read every frame: one search of the axles
  return front ? front->maxBrakeTorque : 0;
}
void VL_VehicleUpgrade_Brake::write(vehicle::CarController& car, float value) const {
  // The value starts from the front axle's stock torque, the only one read looks at, and goes to
  // both axles.
  for (vehicle::Axle* axle : {car.FrontAxle(), car.RearAxle()}) {
    if (axle) axle->maxBrakeTorque = value;
  }
}

float VL_VehicleUpgrade_Handling::read(vehicle::CarController& car) const {
  return car.Stability() ? car.Stability()->tractionHelperStrength : 0;
}
void VL_VehicleUpgrade_Handling::write(vehicle::CarController& car, float value) const {
  if (car.Stability()) car.Stability()->tractionHelperStrength = value;
}

// ---- VL_VehicleUpgrade_UpgradeManager ----

VL_VehicleUpgrade* VL_VehicleUpgrade_UpgradeManager::Member(Class which) {
  engine::Ref<VL_VehicleUpgrade>& member = members_[int(which)];
  if (member) return member.get();
  switch (which) {
    case Class::Engine:
      member = gameObject().GetComponentInChildren<VL_VehicleUpgrade_Engine>(true);
      break;
    case Class::Brake:
      member = gameObject().GetComponentInChildren<VL_VehicleUpgrade_Brake>(true);
      break;
    case Class::Handling:
      member = gameObject().GetComponentInChildren<VL_VehicleUpgrade_Handling>(true);
      break;
  }
  return member.get();
}

int VL_VehicleUpgrade_UpgradeManager::Level(Class which) {
  VL_VehicleUpgrade* member = Member(which);
  return member ? member->level() : 0;
}

void VL_VehicleUpgrade_UpgradeManager::Refresh() {
  engineLevel = Level(Class::Engine);
  brakeLevel = Level(Class::Brake);
  handlingLevel = Level(Class::Handling);
}

void VL_VehicleUpgrade_UpgradeManager::Initialize() {
  for (Class which : {Class::Engine, Class::Brake, Class::Handling}) {
    if (VL_VehicleUpgrade* member = Member(which)) member->Initialize();
  }
  // Needed although setLevel refreshes: it returns early when the stored level equals the current
  // one.
  Refresh();
}

void VL_VehicleUpgrade_UpgradeManager::Upgrade(Class which) {
  VL_VehicleUpgrade* member = Member(which);
  if (!member) return;
  member->setLevel(std::min(member->level() + 1, VL_VehicleUpgrade::kMaxLevel));
  member->UpdateStats();
}

// ---- MOTX_VehicleUpgrade_Speed ----

void MOTX_VehicleUpgrade_Speed::setLevel(int level) {
  if (level <= VL_VehicleUpgrade::kMaxLevel) SpeedLevel = level;
}

float MOTX_VehicleUpgrade_Speed::Ratio(float stock, float efficiency, int level) {
  // An efficiency of 1 keeps the stock ratio and 2 or more gives 60% of it. With stock 4 and
  // efficiency 1.5 the target is 3.2, reached at kMaxLevel; a lower final drive trades
  // acceleration for top speed.
  float target = stock + (stock * 0.6f - stock) * std::clamp(efficiency - 1, 0.0f, 1.0f);
  return garage::LevelValue(stock, target, level);
}

void MOTX_VehicleUpgrade_Speed::UpdateStats() {
  auto* car = GetComponentInParent<vehicle::CarController>(true);
  vehicle::Differential* differential = car ? car->Differential() : nullptr;
  if (!differential) {
    engine::Debug::LogError(
        "Differential couldn't found in the vehicle. MOTX_VehicleUpgrade_Speed needs it to "
        "upgrade the speed level");
    setEnabled(false);
    return;
  }
  // Captured once, so repeated updates start from the first ratio found and not from one already
  // lowered.
  if (defRatio <= 0) defRatio = differential->finalDriveRatio;
  differential->finalDriveRatio = Ratio(defRatio, efficiency, SpeedLevel);
}

void MOTX_VehicleUpgrade_Speed::Restore() {
  SpeedLevel = 0;
  // At level 0 LevelValue returns the stock ratio; resetting the level alone would leave the car
  // unchanged.
  UpdateStats();
}

// ---- VL_ModApplier ----

VL_VehicleUpgrade_UpgradeManager* VL_ModApplier::UpgradeManager() {
  if (!upgrades_)
    upgrades_ = gameObject().GetComponentInChildren<VL_VehicleUpgrade_UpgradeManager>(true);
  return upgrades_.get();
}

VL_PaintManager* VL_ModApplier::PaintManager() {
  if (!paint_) paint_ = gameObject().GetComponentInChildren<VL_PaintManager>(true);
  return paint_.get();
}

// ---- VL_UIModificationUpgrade ----

namespace {

VL_VehicleUpgrade_UpgradeManager* shownUpgrades() {
  VL_ModApplier* applier = garage::ShownApplier();
  return applier ? applier->UpgradeManager() : nullptr;
}

}  // namespace

void VL_UIModificationUpgrade::Update() {
  VL_VehicleUpgrade_UpgradeManager* upgrades = shownUpgrades();
  if (!upgrades) return;
  fullyUpgraded = upgrades->Level(upgradeClass) >= VL_VehicleUpgrade::kMaxLevel;
  // Equal flags mean the image is in the wrong state, shown at full level or hidden below it, so
  // it is touched only on a change.
  if (priceImage && priceImage->activeSelf() == fullyUpgraded)
    priceImage->SetActive(!fullyUpgraded);
  std::string text = fullyUpgraded ? "UPGRADED" : std::to_string(upgradePrice);
  if (priceLabel && priceLabel->text != text) priceLabel->text = text;
}

// The level is read and raised on the same car, the one on show at the click.
void VL_UIModificationUpgrade::OnClick() {
  VL_VehicleUpgrade_UpgradeManager* upgrades = shownUpgrades();
  if (!upgrades || VL_API::GetCurrency() < upgradePrice) return;
  // Tested before the charge, since Upgrade cannot raise a level already at kMaxLevel.
  if (upgrades->Level(upgradeClass) >= VL_VehicleUpgrade::kMaxLevel) return;
  upgrades->Upgrade(upgradeClass);
  VL_API::ConsumeCurrency(upgradePrice);
}
