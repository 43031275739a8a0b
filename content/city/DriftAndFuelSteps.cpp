/*
 * Scenario steps that read or force the drift score, fuel and health of cars in a running scene.
 * Drift, tank and collision steps work on the car the scene manager holds as the active player
 * vehicle, while fuel and health steps pick cars by id and fall back on the stored preference when
 * no such car is in the scene. DriftAndFuelSteps ties each step's name and argument list to a
 * handler. A handler returns true on success, or fills the failure text and returns false.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/city/DriftAndFuel.h"
#include "content/steps/Steps.h"
#include "platform/engine/Format.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/FuelAndDamage.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// Rounds for messages only; the checks compare unrounded values, so 99.996 can fail a minimum of
// 100 and still be printed as 100.00.
std::string text(double v) { return engine::FormatFixed(v, 2); }

// Null when there is no scene manager or no active player vehicle, so callers test the result
// before using it.
vehicle::CarController* drivenCar() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

VL_PlayerManager* drivenScorer() {
  vehicle::CarController* car = drivenCar();
  return car ? car->GetComponent<VL_PlayerManager>() : nullptr;
}

// Between MIN and the optional MAX; the failure names what was found.
bool within(const Args& a, std::size_t first, double found, const std::string& what,
            std::string& failure) {
  // Both bounds are inclusive, and a missing MAX becomes infinity: with MIN 100 alone, 100 and
  // 5000 pass and 99.9 fails.
  double least = a.number(first), most = a.number(first + 1, INFINITY);
  if (found >= least && found <= most) return true;
  failure = what + " is " + text(found) + ", expected " + text(least) +
            (std::isinf(most) ? " or more" : " to " + text(most));
  return false;
}

// A scorer value of the driven car between MIN and MAX.
steps::Action scorerValue(float (*read)(const VL_PlayerManager&), std::string what) {
  // The action runs after scorerValue has returned, so it holds its own copies of the reader and
  // the label. The scorer is looked up at each run, which lets the step follow a change of car.
  return [read, what](Play&, const Args& a, std::string& failure) {
    VL_PlayerManager* scorer = drivenScorer();
    if (!scorer) {
      failure = "the player drives no car with a drift scorer";
      return false;
    }
    return within(a, 0, read(*scorer), what, failure);
  };
}

// Several cars can carry one id, so the result may hold more than one component, or none when no
// such car is in the scene.
template <class T>
std::vector<T*> carsWithId(const std::string& id) {
  std::vector<T*> out;
  for (T* c : engine::All<T>()) {
    if (c->carID == id) out.push_back(c);
  }
  return out;
}

// A live tank wins over the stored level, and the first one found answers for all cars of that id.
// With no tank in the scene the preference is read, and an id never stored counts as full.
float fuelOf(const std::string& id) {
  auto tanks = carsWithId<FuelTank>(id);
  return tanks.empty() ? store::Prefs::GetFloat(FuelTank::Key(id), FuelTank::kFull)
                       : tanks.front()->fuelFillAmount;
}

// Works as fuelOf does, with 100 as the health of an id that has no car and no stored value.
float healthOf(const std::string& id) {
  auto cars = carsWithId<DamgerOnMyCar>(id);
  return cars.empty() ? store::Prefs::GetFloat(DamgerOnMyCar::Key(id), 100)
                      : cars.front()->currentHealth();
}

// Argument 0 is the car id, so the wanted value is argument 1 and the tolerance argument 2. With
// LEVEL 50 and no WITHIN, 50.04 passes and 50.1 fails.
bool near(const Args& a, float found, const std::string& what, std::string& failure) {
  double wanted = a.number(1), slack = a.number(2, 0.05);
  if (std::fabs(found - wanted) <= slack) return true;
  failure = what + " is " + text(found) + ", expected " + text(wanted) + " within " + text(slack);
  return false;
}

// Writes the preference as well as the live tanks, because fuelOf reads the preference when no car
// of that id is in the scene. The step succeeds in that case too.
bool setFuel(Play&, const Args& a, std::string&) {
  const std::string& id = a.text(0);
  auto level = static_cast<float>(a.number(1));
  store::Prefs::SetFloat(FuelTank::Key(id), level);
  for (FuelTank* tank : carsWithId<FuelTank>(id)) {
    // Emptied first so that the refill starts from zero and not from whatever the tank held
    // before.
    tank->fuelFillAmount = 0;
    tank->RefillFuel(level);
  }
  return true;
}

bool setHealth(Play&, const Args& a, std::string&) {
  const std::string& id = a.text(0);
  auto health = static_cast<float>(a.number(1));
  store::Prefs::SetFloat(DamgerOnMyCar::Key(id), health);
  for (DamgerOnMyCar* car : carsWithId<DamgerOnMyCar>(id)) {
    // Damage and repair are separate calls that are given positive amounts, so the sign of the
    // difference picks one. Going from 80 to 30 gives -50 and applies 50 damage; going from 30 to
    // 80 repairs 50; an equal value calls neither.
    float change = health - car->currentHealth();
    if (change < 0) car->ApplyDamage(-change);
    if (change > 0) car->RepairDamage(change);
  }
  return true;
}

// Writes the failure only when it returns null, so callers can return false straight away and keep
// this message.
vehicle::MOTX_FuelTank* drivenTank(std::string& failure) {
  vehicle::CarController* car = drivenCar();
  vehicle::OtherAddonsManager* addons = car ? car->OtherAddonsManager() : nullptr;
  if (addons && addons->fuelTank) return addons->fuelTank.get();
  failure = "the player drives no car with a fuel tank";
  return nullptr;
}

// The collision a hard side impact delivers, sent to every component of the driven car.
bool hitCar(Play&, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar();
  if (!car) {
    failure = "the player drives no car";
    return false;
  }
  physics::Collision collision;
  math::Vector3 side = car->transform().right();
  // The contact lies one unit to the car's right with its normal pointing back at the car, and the
  // velocity points the same way: SPEED 20 gives 20 m/s towards the car's left.
  collision.relativeVelocity = side * -static_cast<float>(a.number(0));
  collision.contacts.push_back({car->transform().position() + side, side * -1.0f, 0});
  for (engine::Component* c : car->gameObject().GetComponents<engine::Component>()) {
    c->OnCollisionEnter(collision);
  }
  return true;
}

bool waitUntilBanked(Play& play, const Args& a, std::string& failure) {
  VL_PlayerManager* scorer = drivenScorer();
  if (!scorer) {
    failure = "the player drives no car with a drift scorer";
    return false;
  }
  // The frames run below may remove the car, so the condition tests this reference before each
  // read of the score.
  engine::Ref<VL_PlayerManager> kept(scorer);
  // Taken before any frame runs, so only points banked during this step count, not those of an
  // earlier drift.
  float before = scorer->totalDriftPoints;
  if (play.runFrames(a.number(0), [&] { return kept && kept->totalDriftPoints > before; })) {
    return true;
  }
  failure = "no drift was banked within " + text(a.number(0)) + " s";
  return false;
}

}  // namespace

// The order of each argument list fixes the indexes the handlers read, so reordering a list means
// changing its handler too. Optional arguments stand last.
std::vector<steps::Step> DriftAndFuelSteps() {
  return {
      {"expect-drift-points",
       {{"MIN", Kind::Number}, {"MAX", Kind::Number, true}},
       "the driven car's banked drift points are at least MIN (and at most MAX)",
       scorerValue([](const VL_PlayerManager& p) { return p.totalDriftPoints; },
                   "the banked drift points")},
      {"expect-drift-coins",
       {{"MIN", Kind::Number}, {"MAX", Kind::Number, true}},
       "the driven car's banked drift coins are at least MIN (and at most MAX)",
       scorerValue([](const VL_PlayerManager& p) { return p.totalDriftCoins; },
                   "the banked drift coins")},
      {"expect-drift-running",
       {{"MIN", Kind::Number}, {"MAX", Kind::Number, true}},
       "the running (not yet banked) drift points are at least MIN (and at most MAX)",
       scorerValue([](const VL_PlayerManager& p) { return p.currentDriftPoints; },
                   "the running drift points")},
      {"wait-until-drift-banked",
       {{"SECONDS", Kind::Seconds}},
       "run until the driven car banks a drift, failing after SECONDS",
       waitUntilBanked},
      {"hit-car",
       {{"SPEED", Kind::Number}},
       "hit the driven car from the side at SPEED m/s, as a collision would",
       hitCar},
      {"expect-fuel",
       {{"CAR", Kind::Text}, {"LEVEL", Kind::Number}, {"WITHIN", Kind::Number, true}},
       "the fuel level (0 to 100) of car id CAR, live or stored, is LEVEL (within 0.05)",
       [](Play&, const Args& a, std::string& failure) {
         return near(a, fuelOf(a.text(0)), a.text(0) + "'s fuel", failure);
       }},
      {"expect-health",
       {{"CAR", Kind::Text}, {"HEALTH", Kind::Number}, {"WITHIN", Kind::Number, true}},
       "the health of car id CAR, live or stored, is HEALTH (within 0.05)",
       [](Play&, const Args& a, std::string& failure) {
         return near(a, healthOf(a.text(0)), a.text(0) + "'s health", failure);
       }},
      {"set-fuel",
       {{"CAR", Kind::Text}, {"LEVEL", Kind::Number}},
       "give car id CAR that fuel level, stored and on its cars in the scene",
       setFuel},
      {"set-health",
       {{"CAR", Kind::Text}, {"HEALTH", Kind::Number}},
       "give car id CAR that health, stored and on its cars in the scene",
       setHealth},
      {"expect-tank",
       {{"MIN", Kind::Number}, {"MAX", Kind::Number, true}},
       "the driven car's fuel-tank add-on holds at least MIN litres (and at most MAX)",
       [](Play&, const Args& a, std::string& failure) {
         vehicle::MOTX_FuelTank* tank = drivenTank(failure);
         // The null test comes first, so a missing tank keeps the message from drivenTank and
         // within is not reached.
         return tank && within(a, 0, tank->fuelTankCapacity, "the fuel tank", failure);
       }},
      {"set-tank",
       {{"LITRES", Kind::Number}},
       "put that many litres in the driven car's fuel-tank add-on",
       [](Play&, const Args& a, std::string& failure) {
         vehicle::MOTX_FuelTank* tank = drivenTank(failure);
         if (tank) tank->fuelTankCapacity = static_cast<float>(a.number(0));
         return tank != nullptr;
       }},
  };
}

}  // namespace content
