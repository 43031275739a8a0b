/*
 * Measures cars by driving them through the simulation and prints the figures as a table.
 * RunCarSheet picks the cars, RoadTest takes one through the tests in turn, and PrintSheet lays
 * the finished sheets side by side. Each test resets the one global engine, builds the ground,
 * spawns the car and steps the physics by hand, writing its results into the shared CarSheet.
 * Because that engine is shared, two tests must never be alive at once, and a car or body pointer
 * is good only within its own test. Positions here rely on the layout made by BuildTestGround.
 */
#include "content/vehicles/CarSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "content/vehicles/VehicleContent.h"
#include "garage/Upgrades.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace content {
namespace {

using math::Vector3;
using vehicle::CarController;

constexpr float kDt = engine::Engine::kFixedStep;
constexpr float kG = 9.81f;
constexpr float kPi = 3.14159265f;
// Lane x = 0 passes between the wall (x -40 to -20) and the ramp (x 26 to 34). The ground begins
// at z = -200, so the car starts 50 m in from its edge.
constexpr Vector3 kLaneStart{0, 0.3f, -150};

// Time moves only through this call, so a result depends on the number of steps and not on the
// wall clock.
void step() { engine::Engine::get().Step(kDt); }

// Runs `seconds` of physics steps, or fewer when `each` returns false.
void drive(float seconds, const std::function<bool()>& each) {
  // The callback runs after the step, so it sees the new state, and a positive duration gives at
  // least one step.
  for (float t = 0; t < seconds; t += kDt) {
    step();
    if (!each()) return;
  }
}

// Puts the garage levels on a spawned car, as its stored levels would in the city.
void upgrade(CarController& car, const SheetUpgrades& levels) {
  using Class = VL_VehicleUpgrade_UpgradeManager::Class;
  // A car without the upgrade components is left as it is, so its sheet then shows stock figures.
  if (auto* manager = car.GetComponentInChildren<VL_VehicleUpgrade_UpgradeManager>(true)) {
    for (auto [which, level] :
         {std::pair{Class::Engine, levels.engine}, std::pair{Class::Brake, levels.brake},
          std::pair{Class::Handling, levels.handling}}) {
      if (VL_VehicleUpgrade* member = manager->Member(which)) {
        member->setLevel(level);
        member->UpdateStatsWithoutSave();
      }
    }
  }
  if (auto* speed = car.GetComponentInChildren<MOTX_VehicleUpgrade_Speed>(true)) {
    speed->setLevel(levels.speed);
    speed->UpdateStats();
  }
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A fresh test ground with the car on it, settled on its springs.
class Run {
 public:
  Run(std::string_view name, Vector3 at, CarSheet& sheet) : sheet_(sheet) {
    // Reset comes first so that nothing from the previous test is left in the way. The spawned
    // pointer is used without a check: RoadTest has already matched the name against SheetCars,
    // and each name there needs a tuning in VehicleContent.cpp.
    engine::Engine::get().Reset();
    BuildTestGround();
    car_ = SpawnPlayerCar(name, at);
    drive(1, [] { return true; });  // the car's own start-up applies its stored levels first
    upgrade(*car_, sheet.upgrades);
  }
  ~Run() {
    // Looked at as the test ends, before the next one calls Reset. One bad run marks the whole
    // sheet, and nothing sets the flag back to true.
    if (!finite(car_->transform().position()) || !finite(body().velocity())) sheet_.finite = false;
  }
  // A copy would share the car and run the destructor's check a second time.
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  CarController& car() { return *car_; }
  physics::Rigidbody& body() { return *car_->Rigid(); }
  Vector3 position() { return car_->transform().position(); }
  float kmh() { return car_->speed; }
  void hold(const vehicle::MOTX_Inputs& inputs) { HoldInputs(*car_, inputs); }
  // Road speed held near `kmh` with the throttle, steering held.
  void cruise(float kmh, float steer) {
    // Full throttle from 10 km/h below the target, then less in proportion: 4 km/h short gives
    // 0.4. Above the target it is 0 and the car coasts, without braking. The throttle comes from
    // the speed at the time of the call, so this has to be called again every step.
    hold(
        {.throttleInput = std::clamp((kmh - car_->speed) * 0.1f, 0.0f, 1.0f), .steerInput = steer});
  }
  // The turn about the world's vertical axis, signed by direction.
  float yawRate() { return Vector3::Dot(body().angularVelocity(), Vector3::up()); }

 private:
  CarSheet& sheet_;
  CarController* car_ = nullptr;
};

void launch(std::string_view name, CarSheet& sheet) {
  Run run(name, kLaneStart, sheet);
  float start = run.position().z;
  float t = 0, lastCheck = 0, speedAtCheck = 0;
  run.hold({.throttleInput = 1});
  drive(150, [&] {
    t += kDt;
    float kmh = run.kmh();
    // A negative figure means not reached yet, so only the first crossing is recorded.
    if (sheet.zeroTo50 < 0 && kmh >= 50) sheet.zeroTo50 = t;
    if (sheet.zeroTo100 < 0 && kmh >= 100) sheet.zeroTo100 = t;
    if (sheet.quarterMile < 0 && run.position().z - start >= 402) sheet.quarterMile = t;
    sheet.topSpeed = std::max(sheet.topSpeed, kmh);
    // Both stop conditions below are looked at once every five seconds. The ground ends at z =
    // 5800, so going on from just under 5400 leaves 400 m, enough for five seconds at up to 288
    // km/h.
    if (t - lastCheck < 5) return true;
    // Top speed: when five more seconds add less than 1 km/h, or the straight runs out.
    bool flat = kmh - speedAtCheck < 1;
    lastCheck = t;
    speedAtCheck = kmh;
    return !flat && run.position().z < 5400;
  });
}

// Metres from 100 km/h to a stop; the share of braked-wheel time spent locked.
float stop(std::string_view name, float pedal, bool abs, CarSheet& sheet, float* lockedShare) {
  Run run(name, kLaneStart, sheet);
  // Set after the car has settled and before it moves, so the run-up and the braking share one
  // setting.
  run.car().Stability()->ABS = abs;
  run.hold({.throttleInput = 1});
  // A car that can't reach 100 km/h brakes after 60 s from whatever speed it has.
  drive(60, [&] { return run.kmh() < 100; });
  Vector3 from = run.position();
  run.hold({.brakeInput = pedal});
  int wheelSteps = 0, locked = 0;
  drive(20, [&] {
    for (auto& axle : run.car().BrakedAxles()) {
      for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
        physics::WheelHit hit;
        // A wheel in the air has no slip to read and counts neither as rolling nor as locked.
        if (!w || !w->wheelCollider()->GetGroundHit(hit)) continue;
        ++wheelSteps;
        // Slip is negative under braking. With four wheels over 50 steps there are 200 samples,
        // and 30 of them below -0.5 give a share of 0.15.
        locked += hit.forwardSlip < -0.5f;
      }
    }
    // Under walking pace a held pedal would start reversing.
    return run.kmh() > 3 && run.car().direction == 1;
  });
  if (lockedShare) *lockedShare = wheelSteps ? float(locked) / wheelSteps : 0;
  return Vector3::Distance(from, run.position());
}

// A circle driven ever faster: the most steady lateral g, and the roll when it passes 0.8 g.
void skidpad(std::string_view name, CarSheet& sheet) {
  Run run(name, {0, 0.3f, 1500}, sheet);  // open ground: the circle grows to 60 m across
  float target = 20, smoothed = 0;
  // Taken before the first step; starting from zero would show up as a huge false acceleration.
  Vector3 before = run.body().velocity();
  drive(60, [&] {
    target += kDt;  // 1 km/h more each second: slow enough to stay steady
    run.cruise(target, 0.25f);
    // The part of the acceleration across the path.
    Vector3 v = run.body().velocity();
    Vector3 a = (v - before) / kDt;
    before = v;
    // Removing the share along the path leaves the cornering force and drops the slow gain in
    // speed.
    Vector3 along = v.normalized();
    float lateral = (a - along * Vector3::Dot(a, along)).magnitude() / kG;
    // A low-pass filter with a time constant of half a second: at a step of 0.02 s each sample
    // closes 4% of the gap, so a jolt of one step hardly moves the maximum.
    smoothed += (lateral - smoothed) * kDt / 0.5f;
    sheet.skidpadG = std::max(sheet.skidpadG, smoothed);
    // Zero stands for not measured yet, and a car that never reaches 0.8 g keeps it.
    if (sheet.rollAt08g == 0 && smoothed >= 0.8f) {
      // The height of the unit right vector is the sine of the roll: 0.05 gives about 2.9 degrees.
      // Pitch alone leaves it at zero.
      sheet.rollAt08g = std::asin(std::fabs(run.car().transform().right().y)) * 180 / kPi;
    }
    // Ends the test once the car leans more than 60 degrees.
    return run.car().transform().up().y > 0.5f;
  });
}

void turningCircle(std::string_view name, CarSheet& sheet) {
  Run run(name, {0, 0.3f, 0}, sheet);
  // Eight seconds at 10 km/h is about 22 m, too short to reach the wall or the ramp from here.
  drive(8, [&] {
    run.cruise(10, 1);
    return true;
  });
  float yaw = std::fabs(run.yawRate());
  // Radius is speed over yaw rate: 2.78 m/s at 0.5 rad/s gives 5.6 m. A car that hardly turns gets
  // 0 instead of a division by almost nothing.
  sheet.turningRadius = yaw > 1e-3f ? run.body().velocity().magnitude() / yaw : 0;
}

// The revs at the first shift up under a quarter throttle, as a share of the limiter.
void partThrottle(std::string_view name, CarSheet& sheet) {
  Run run(name, kLaneStart, sheet);
  run.hold({.throttleInput = 0.25f});
  float rpm = 0;
  drive(60, [&] {
    // Gears count from 0, so above 0 means the shift has happened. Testing this first keeps revs
    // from the next gear out of the maximum. Without a shift in 60 s the figure is the highest
    // revs seen.
    if (run.car().currentGear > 0) return false;
    rpm = std::max(rpm, run.car().engineRPM);
    return true;
  });
  sheet.partThrottleShift = rpm / run.car().Engine()->maxEngineRPM;
}

void reverse(std::string_view name, CarSheet& sheet) {
  // Reversing runs towards negative z, where the usual start has just 50 m of ground. From z = 850
  // there are 1050 m.
  Run run(name, kLaneStart + Vector3{0, 0, 1000}, sheet);
  run.hold({.brakeInput = 1});  // an automatic reverses on a held brake at a standstill
  drive(40, [&] {
    if (run.car().direction == -1) sheet.reverseTop = std::max(sheet.reverseTop, run.kmh());
    return true;
  });
}

// Parked facing up the test ground's 15° ramp, handbrake on.
void slope(std::string_view name, CarSheet& sheet) {
  // Run is not used here because the car must be tilted before its first step, or it would settle
  // level and drop onto the ramp.
  math::Quaternion pitch = math::Quaternion::Euler(-15, 0, 0);
  // Repeats the centre and angle of the ramp in BuildTestGround, so the two must change together.
  // Half the box's thickness of 1 m along its normal leads from the centre to the top face.
  Vector3 surface = Vector3{30, 1.07f, 35.925f} + pitch * Vector3::up() * 0.5f;
  engine::Engine::get().Reset();
  BuildTestGround();
  CarController* car = SpawnPlayerCar(name, surface + pitch * Vector3::up() * 0.3f);
  car->transform().setRotation(pitch);
  engine::Engine::get().Step(kDt);
  upgrade(*car, sheet.upgrades);
  HoldInputs(*car, {.handbrakeInput = 1});
  // Settling on the springs moves the car too, so the drift is measured from after it.
  drive(3, [] { return true; });
  Vector3 from = car->transform().position();
  drive(20, [] { return true; });
  sheet.slopeDrift = Vector3::Distance(from, car->transform().position());
  if (!finite(car->transform().position())) sheet.finite = false;
}

void idle(std::string_view name, CarSheet& sheet) {
  Run run(name, kLaneStart, sheet);
  Vector3 from = run.position();
  drive(30, [] { return true; });
  sheet.idleDrift = Vector3::Distance(from, run.position());
}

// Boosted to 400 km/h a few metres before the 1 m wall, at offsets across it.
void wall(std::string_view name, CarSheet& sheet) {
  for (float x : {-38.0f, -34.0f, -30.0f, -26.0f, -22.0f}) {
    Run run(name, {x, 0.3f, 20}, sheet);
    // The speed is set directly, at about 111 m/s. In a step of 0.02 s that is 2.2 m, more than
    // the wall is thick, so a car could skip past it between two steps.
    run.body().setVelocity(run.car().transform().forward() * (400 / 3.6f));
    float furthest = 0;
    drive(1.5f, [&] {
      // The furthest point counts, not the last, so a car that goes through and comes back is not
      // taken as held.
      furthest = std::max(furthest, run.position().z);
      return true;
    });
    ++sheet.wallTries;
    // The wall's middle is at z = 50 and the car's origin lies about 2 m behind its nose, so a car
    // that was stopped stays below 50.
    sheet.wallHeld += furthest < 50;
  }
}

void fall(std::string_view name, CarSheet& sheet) {
  Run run(name, {0, 500, 0}, sheet);
  // Falling 500 m takes about 10.1 s without drag, which leaves time to come to rest. The ground's
  // top is at y = 0.
  drive(15, [] { return true; });
  sheet.fallLands = run.position().y > -0.5f && run.position().y < 2;
}

}  // namespace

std::vector<std::string> SheetCars() { return {"Hatchback", "SportsCar", "Van"}; }

std::string ParseUpgrades(const std::string& text, SheetUpgrades& out) {
  // Cleared first, so levels not named are 0. After an error `out` keeps the items read before it.
  out = {};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A trailing comma ends the loop and is accepted, but an empty item between commas fails as an
    // unknown name. When a name comes twice the later level wins.
    at = end == std::string::npos ? text.size() : end + 1;
    std::size_t eq = item.find('=');
    std::string name = item.substr(0, eq),
                value = eq == std::string::npos ? "" : item.substr(eq + 1);
    int* slot = name == "engine"     ? &out.engine
                : name == "brake"    ? &out.brake
                : name == "handling" ? &out.handling
                : name == "speed"    ? &out.speed
                                     : nullptr;
    if (!slot) return "'" + name + "' is not an upgrade (engine, brake, handling, speed)";
    // Exactly one digit, so "05" is refused, and so is a name without '=' because its value is
    // empty.
    if (value.size() != 1 || value[0] < '0' || value[0] > '5') {
      return name + " takes a level from 0 to 5, not '" + value + "'";
    }
    *slot = value[0] - '0';
  }
  return "";
}

CarSheet RoadTest(std::string_view name, const SheetUpgrades& upgrades) {
  CarSheet sheet;
  // Has to be set before the first test, since each one reads the levels from the sheet.
  sheet.upgrades = upgrades;
  auto cars = SheetCars();
  if (std::find(cars.begin(), cars.end(), name) == cars.end()) return sheet;
  sheet.car = name;
  launch(name, sheet);
  sheet.stopWithABS = stop(name, 1, true, sheet, &sheet.lockedShare);
  sheet.stopWithoutABS = stop(name, 1, false, sheet, nullptr);
  sheet.stopHalfPedal = stop(name, 0.5f, true, sheet, nullptr);
  skidpad(name, sheet);
  turningCircle(name, sheet);
  partThrottle(name, sheet);
  reverse(name, sheet);
  slope(name, sheet);
  idle(name, sheet);
  wall(name, sheet);
  fall(name, sheet);
  engine::Engine::get().Reset();
  return sheet;
}

void PrintSheet(std::ostream& out, const std::vector<CarSheet>& sheets) {
  auto row = [&](const char* label, const std::function<std::string(const CarSheet&)>& cell) {
    char head[32];
    std::snprintf(head, sizeof head, "%-24s", label);
    out << head;
    for (const CarSheet& s : sheets) {
      char text[24];
      // Twelve characters wide after a space, right-aligned, so columns line up while cells keep
      // within that width.
      std::snprintf(text, sizeof text, " %12s", cell(s).c_str());
      out << text;
    }
    out << '\n';
  };
  auto number = [](float v, int decimals) {
    char text[24];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  auto fixed = [&](float CarSheet::*field, int decimals) {
    // Captured by value because `field` and `decimals` are gone once this lambda has returned.
    return [=](const CarSheet& s) { return number(s.*field, decimals); };
  };
  row("road test", [](const CarSheet& s) { return s.car; });
  row("upgrades e/b/h/s", [](const CarSheet& s) {
    const SheetUpgrades& u = s.upgrades;
    return std::to_string(u.engine) + "/" + std::to_string(u.brake) + "/" +
           std::to_string(u.handling) + "/" + std::to_string(u.speed);
  });
  row("0-50 km/h s", fixed(&CarSheet::zeroTo50, 1));
  row("0-100 km/h s", fixed(&CarSheet::zeroTo100, 1));
  row("402 m s", fixed(&CarSheet::quarterMile, 1));
  row("top speed km/h", fixed(&CarSheet::topSpeed, 0));
  row("100-0 ABS on m", fixed(&CarSheet::stopWithABS, 1));
  row("100-0 ABS off m", fixed(&CarSheet::stopWithoutABS, 1));
  row("100-0 half pedal m", fixed(&CarSheet::stopHalfPedal, 1));
  row("locked share %", [&](const CarSheet& s) { return number(s.lockedShare * 100, 0); });
  row("skidpad g", fixed(&CarSheet::skidpadG, 2));
  row("turning radius m", fixed(&CarSheet::turningRadius, 1));
  row("roll at 0.8 g deg", fixed(&CarSheet::rollAt08g, 1));
  row("25% throttle shift %",
      [&](const CarSheet& s) { return number(s.partThrottleShift * 100, 0); });
  row("reverse top km/h", fixed(&CarSheet::reverseTop, 0));
  row("slope hold 20 s m", fixed(&CarSheet::slopeDrift, 3));
  row("idle drift 30 s m", fixed(&CarSheet::idleDrift, 3));
  row("wall 400 km/h held", [](const CarSheet& s) {
    return std::to_string(s.wallHeld) + "/" + std::to_string(s.wallTries);
  });
  row("fall 500 m",
      [](const CarSheet& s) { return std::string(s.fallLands ? "lands" : "through"); });
  row("finite", [](const CarSheet& s) { return std::string(s.finite ? "yes" : "NaN"); });
}

int RunCarSheet(std::ostream& out, const std::string& car, const SheetUpgrades& upgrades) {
  std::vector<CarSheet> sheets;
  for (const std::string& name : SheetCars()) {
    if (car.empty() || car == name) sheets.push_back(RoadTest(name, upgrades));
  }
  // An unknown name matched nothing above, so no simulation has run by this point.
  if (sheets.empty()) {
    out << "drivetown: no car named " << car << " (cars:";
    for (const std::string& name : SheetCars()) out << ' ' << name;
    out << ")\n";
    return 2;
  }
  PrintSheet(out, sheets);
  return 0;
}

}  // namespace content
