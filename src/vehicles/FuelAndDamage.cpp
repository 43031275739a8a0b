#include "vehicles/FuelAndDamage.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Collaborators.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/FuelTank.h"
#include "shell/Hooks.h"

using store::Prefs;

namespace {

// The game slows right down while a car is out of fuel or wrecked, so the panel can be read.
constexpr float kStalledTimeScale = 0.1f;

void setFill(ui::Image* gauge, float fill) {
  if (gauge) gauge->fillAmount = fill;
}

void showPanel(engine::GameObject* panel, bool shown) {
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

// A paused game stays paused: the panels change the speed only while it runs.
void setTimeScaleUnlessPaused(float scale) {
  if (!GamePaused()) engine::Time::setTimeScale(scale);
}

// The panel of a car the player no longer drives goes, and the speed it took is given back.
void closeStalledPanel(engine::GameObject* panel) {
  if (!panel || !panel->activeSelf()) return;
  panel->SetActive(false);
  setTimeScaleUnlessPaused(1);
}

// A stored level outside 0..most (an older build, a hand-edited save) is read as the nearest
// sound one. Nothing is written back: another car with the same id may read it with another most.
float storedLevel(const std::string& key, float most) {
  float stored = Prefs::GetFloat(key, most);
  float level = std::isnan(stored) ? most : std::clamp(stored, 0.0f, most);
  if (level != stored) {
    engine::Debug::LogWarning(key + " holds " + std::to_string(stored) + "; read as " +
                              std::to_string(level));
  }
  return level;
}

}  // namespace

// ---- FuelTank ----

void FuelTank::Start() {
  car_ = GetComponent<vehicle::CarController>();
  fuelSystem = engine::Find<FuelSystem>();
  fuelFillAmount = storedLevel(Key(carID), kFull);
  updateGauge();
}

void FuelTank::Update() {
  // The depleted flag stops the burn and keeps OnFuelDepleted from firing again until RefillFuel
  // clears it.
  if (!car_ || car_->speed < kMovingKmh || isFuelDepleted) return;
  fuelFillAmount = std::max(fuelFillAmount - engine::Time::deltaTime() * fuelConsumptionRate, 0.0f);
  updateGauge();
  store();
  if (fuelFillAmount <= 0) {
    isFuelDepleted = true;
    fuelFillAmount = 0;
    if (OnFuelDepleted) OnFuelDepleted();
  }
}

void FuelTank::RefillFuel(float amount) {
  // Capped at a full tank: 80 plus 50 gives 100.
  fuelFillAmount = std::min(fuelFillAmount + amount, kFull);
  isFuelDepleted = fuelFillAmount <= 0;
  updateGauge();
  store();
  // Arms FuelSystem's empty check again, so the next empty tank opens the panel.
  if (fuelSystem) fuelSystem->isFill = true;
}

// Like the damage gauge, the fuel gauge shows the car the player drives and no other.
void FuelTank::updateGauge() {
  if (fuelSystem && fuelSystem->fuelTank.get() == this) fuelSystem->UpdateFuelGauge();
}

// Each write is durable when the store returns, so the level survives a killed game.
void FuelTank::store() { Prefs::SetFloat(Key(carID), fuelFillAmount); }

// ---- FuelSystem ----

void FuelSystem::OnEnable() {
  isFill = true;
  // Enabling can happen repeatedly; without this guard each time would add another listener, and
  // one click would refill more than once.
  if (listening_ || !refillWithAdButton) return;
  refillWithAdButton->AddListener([this] { RefillFuelWithAd(); });
  listening_ = true;
}

void FuelSystem::LateUpdate() {
  if (!fuelTank || !isFill) return;
  if (fuelTank->fuelFillAmount <= 0) {
    engine::Time::setTimeScale(kStalledTimeScale);
    showPanel(fuelPanel.get(), true);
    // Disarms the check, so the slowdown and panel are applied once per empty tank and not again
    // every frame.
    isFill = false;
  } else {
    showPanel(fuelPanel.get(), false);
  }
}

void FuelSystem::SetFuelTank(FuelTank* tank) {
  fuelTank = tank;
  isFill = true;
  if (!tank) closeStalledPanel(fuelPanel.get());
}

void FuelSystem::RefillFuelWithAd() {
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    h.showWaitInterstitial();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  showPanel(fuelPanel.get(), false);
  // With the default share of 0.5 this adds 50 units.
  if (fuelTank) fuelTank->RefillFuel(refillAmount * FuelTank::kFull);
  // LateUpdate only slows the game, so the normal speed has to be restored here.
  engine::Time::setTimeScale(1);
}

void FuelSystem::UpdateFuelGauge() {
  if (fuelTank) setFill(fuelGauge.get(), fuelTank->fuelFillAmount / FuelTank::kFull);
}

// ---- DamgerOnMyCar ----

void DamgerOnMyCar::Start() {
  damageSystem = engine::Find<DamageSystem>();
  currentHealth_ = storedLevel(Key(carID), maxHealth);
  if (DamageSystem* panel = panelIfDriven()) panel->UpdateDamageGauge(currentHealth_, maxHealth);
}

void DamgerOnMyCar::OnCollisionEnter(physics::Collision& collision) {
  float impact = collision.relativeVelocity.magnitude();
  // Slower knocks do nothing. An impact of 50 costs 50 / 25 = 2 health, and one of exactly 20
  // costs 0.8.
  if (impact < kHarmfulImpact) return;
  if (collision.gameObject &&
      collision.gameObject->layer == engine::LayerMask::NameToLayer("Enemy"))
    return;
  ApplyDamage(impact / kImpactPerHealth);
}

void DamgerOnMyCar::ApplyDamage(float amount) { changeHealth(-amount); }

void DamgerOnMyCar::RepairDamage(float amount) {
  engine::Time::setTimeScale(1);
  changeHealth(amount);
}

void DamgerOnMyCar::changeHealth(float amount) {
  // Health must change before the gauge call, because updateVisibility reads it back from the car
  // to decide whether it is wrecked.
  currentHealth_ = std::clamp(currentHealth_ + amount, 0.0f, maxHealth);
  if (DamageSystem* panel = panelIfDriven()) panel->UpdateDamageGauge(currentHealth_, maxHealth);
  Prefs::SetFloat(Key(carID), currentHealth_);
}

DamageSystem* DamgerOnMyCar::panelIfDriven() const {
  if (!damageSystem || damageSystem->currentCarDamageSystem.get() != this) return nullptr;
  return damageSystem.get();
}

// ---- DamageSystem ----

void DamageSystem::Start() {
  if (repairWithAdButton) repairWithAdButton->AddListener([this] { RepairWithAd(); });
  showPanel(damagePanel.get(), false);
}

void DamageSystem::SetCarDamageSystem(DamgerOnMyCar* car) {
  currentCarDamageSystem = car;
  if (car) {
    UpdateDamageGauge(car->currentHealth(), car->maxHealth);
  } else {
    closeStalledPanel(damagePanel.get());
  }
}

void DamageSystem::UpdateDamageGauge(float currentHealth, float maxHealth) {
  // The gauge fills with damage, not health: 75 of 100 shows 0.25. maxHealth must not be 0.
  setFill(damageGauge.get(), 1 - currentHealth / maxHealth);
  updateVisibility();
}

void DamageSystem::updateVisibility() {
  if (!currentCarDamageSystem || !damagePanel) return;
  bool wrecked = currentCarDamageSystem->currentHealth() <= 0;
  setTimeScaleUnlessPaused(wrecked ? kStalledTimeScale : 1);
  showPanel(damagePanel.get(), wrecked);
}

void DamageSystem::RepairWithAd() {
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    h.showWaitInterstitial();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  if (!currentCarDamageSystem) return;
  engine::Time::setTimeScale(1);
  // The panel closes through this call: the repair raises health above 0, and the gauge update
  // then hides it.
  currentCarDamageSystem->RepairDamage(repairAmount * currentCarDamageSystem->maxHealth);
}

// ---- MOTX_GasStation ----

// Any car with a fuel tank is served, whether or not it also carries mesh damage.
void MOTX_GasStation::OnTriggerStay(physics::Collider& other) {
  // The collider may sit on a child object, so the car is looked up through its parents.
  auto* car = other.gameObject().GetComponentInParent<vehicle::CarController>();
  vehicle::OtherAddonsManager* addons = car ? car->OtherAddonsManager() : nullptr;
  if (addons && addons->fuelTank) addons->fuelTank->Refill(refillSpeed);
}
