/*
 * Adds the driving steps a scenario can call and keeps the player's car under their control
 * between frames. The short steps check their arguments and change one shared state: the spawned
 * car, the held inputs and the steer target. A hook run before each frame hands that state to the
 * car, so a hold outlasts the step that set it. The two longer steps run frames themselves and
 * drive through a helper that works either the keys or the touch buttons. The car is looked up
 * afresh at each use, because it can disappear while frames run.
 */
#include "content/vehicles/VehicleSteps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "content/steps/Steps.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/input/MobileInputs.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// What the scenario holds of the player's car across frames.
struct Driving {
  Ref<vehicle::CarController> spawned;  // a car the scenario put in the scene
  vehicle::MOTX_Inputs held;
  bool holding = false;  // the scenario, not the touch controls, drives the car
  // While this is set, the steering computed from it replaces the steer value in held.
  Ref<GameObject> steerTarget;
  // Whole second of the last readout; -1 matches no real second, so the next frame with a car
  // reports at once.
  long reportedSecond = -1;
};

// A function-local static is built on first use, so it is ready whichever caller comes first, at
// start-up too.
Driving& driving() {
  static Driving state;
  return state;
}
// Puts the whole state back to its defaults, so that no held throttle or steer target carries over
// into what runs after a reset.
const engine::ResetHook reset([] { driving() = Driving{}; });

// The car the player drives: one the scenario spawned, else the one the player got into.
vehicle::CarController* car() {
  if (driving().spawned) return driving().spawned.get();
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

// The manager is tested first, so the setting is read only where touch input exists.
bool touchDriven() {
  return input::MobileInputs::Instance() && vehicle::Settings::Instance()->mobileController;
}

// The horizontal angle in degrees from `forward` to the direction of `delta`, positive right.
float bearing(Vector3 forward, Vector3 delta) {
  // With x as the first argument, 0 degrees is +z and angles grow toward +x. The difference can
  // pass half a turn, hence the loops: facing 170 with the target at -170 gives -340, which
  // becomes 20, a short turn to the right.
  float angle = (std::atan2(delta.x, delta.z) - std::atan2(forward.x, forward.z)) * math::kRad2Deg;
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  return angle;
}

// Steering grows with the error and is full from 30 degrees on: 15 degrees to the right gives 0.5,
// 90 gives 1. Height plays no part, as bearing reads only x and z.
float steerToward(const vehicle::CarController& c, const GameObject& target) {
  Vector3 delta = target.transform().position() - c.transform().position();
  return std::clamp(bearing(c.transform().forward(), delta) / 30.0f, -1.0f, 1.0f);
}

// Before each frame: the held controls and the steer target, then the readout once a second.
void everyFrame(Play& play) {
  Driving& d = driving();
  vehicle::CarController* c = car();
  if (!c) return;
  if (d.holding) {
    // Works on a copy, so the held steer value survives and applies again once the target is gone.
    vehicle::MOTX_Inputs inputs = d.held;
    if (d.steerTarget) inputs.steerInput = steerToward(*c, *d.steerTarget);
    HoldInputs(*c, inputs);
  }
  // The cast drops the fraction, so later frames in the same second stop here. The inputs must be
  // sent above this return, or the car would get them only once a second.
  const long second = static_cast<long>(engine::Time::realtimeSinceStartup());
  if (second == d.reportedSecond) return;
  d.reportedSecond = second;
  CarReadout r = ReadCar(*c);
  std::string gear = r.direction < 0 ? "R" : std::to_string(r.gear + 1);
  play.say("car " + engine::FormatFixed(r.speedKmh, 0) + " km/h, gear " + gear + ", " +
           engine::FormatFixed(r.engineRPM, 0) + " rpm");
}

// "throttle 1 steer -0.5": each named control with its value; empty when it reads, else why not.
std::string parseControls(const std::string& text, vehicle::MOTX_Inputs& inputs) {
  // Words are read in pairs and stored as they pass, so an error leaves the earlier pairs written
  // and a control named twice keeps its last value. Empty text is accepted and changes nothing.
  std::istringstream in(text);
  std::string control, value;
  while (in >> control) {
    float* slot = control == "throttle"    ? &inputs.throttleInput
                  : control == "brake"     ? &inputs.brakeInput
                  : control == "steer"     ? &inputs.steerInput
                  : control == "handbrake" ? &inputs.handbrakeInput
                  : control == "boost"     ? &inputs.nosInput
                                           : nullptr;
    if (!slot) return "hold: unknown control '" + control + "'";
    // The word is checked before it is converted below; a control at the end of the text with no
    // value after it fails here too.
    if (!(in >> value) || !steps::Check(Kind::Number, value).empty()) {
      return "hold: " + control + " needs a number";
    }
    const double v = Args({value}).number(0);
    const double low = control == "steer" ? -1 : 0;
    if (v < low || v > 1) {
      return "hold: " + control + " goes from " + engine::FormatFixed(low, 0) + " to 1";
    }
    *slot = static_cast<float>(v);
  }
  return "";
}

// Runs the same parser as hold into inputs that are thrown away, so both accept the same text.
// hold drops the parser's message, so a bad line has to be reported from here.
std::string checkControls(const Args& a) {
  vehicle::MOTX_Inputs ignored;
  return parseControls(a.text(0), ignored);
}

// Shared gate of hold and steer-to. The holding flag is raised only after both tests pass, so a
// refused step does not make the frame hook start driving.
bool takeTheWheel(std::string& failure) {
  if (!car()) {
    failure = "no car has been spawned or entered";
    return false;
  }
  if (touchDriven()) {
    failure = "this car is driven by its touch controls: use touch and untouch";
    return false;
  }
  driving().holding = true;
  return true;
}

bool spawnCar(Play&, const Args& a, std::string& failure) {
  driving().spawned = SpawnPlayerCar(
      a.text(0), {static_cast<float>(a.number(1)), 0.5f, static_cast<float>(a.number(2))},
      static_cast<float>(a.number(3, 0)));
  // Makes the new car's readout appear on the next frame, even within a second already reported
  // for another car.
  driving().reportedSecond = -1;
  if (!driving().spawned) failure = "there is no car " + a.text(0);
  return static_cast<bool>(driving().spawned);
}

// Starts from blank inputs, which is what lets go of the controls not named. A steer target set
// earlier stays and still overrides a steer value given here.
bool hold(Play&, const Args& a, std::string& failure) {
  if (!takeTheWheel(failure)) return false;
  driving().held = {};
  parseControls(a.text(0), driving().held);
  return true;
}

bool release(Play&, const Args&, std::string&) {
  Driving& d = driving();
  d.held = {};
  d.steerTarget = nullptr;
  // The car keeps its last inputs until told otherwise, so clearing the state alone would leave a
  // held throttle down. This has to come before the flag is cleared, and a car the scenario was
  // not holding is left alone.
  if (d.holding && car()) HoldInputs(*car(), d.held);
  d.holding = false;
  return true;
}

// Held pedals stay as they are; the frame hook works out the steering anew each frame as the car
// and the target move.
bool steerTo(Play&, const Args& a, std::string& failure) {
  if (!takeTheWheel(failure)) return false;
  driving().steerTarget = GameObject::Find(a.text(0));
  if (!driving().steerTarget) failure = "there is no shown object " + a.text(0);
  return static_cast<bool>(driving().steerTarget);
}

// The sign is dropped, so reversing at 20 km/h counts as 20. Without a car the result is 0, so
// callers that must tell the two apart test car() as well.
float speed() { return car() ? std::fabs(car()->speed) : 0.0f; }

bool waitUntilSpeed(Play& play, const Args& a, std::string& failure) {
  const double timeout = a.number(1, 30);
  // Without the car() test, waiting for 0 km/h would succeed with no car at all.
  if (play.runFrames(timeout, [&] { return car() && speed() >= a.number(0); })) return true;
  failure = "the car did not reach " + a.text(0) + " km/h within " +
            engine::FormatFixed(timeout, 1) + " s; it goes " + engine::FormatFixed(speed(), 1) +
            " km/h";
  return false;
}

// Judges the present speed without running a frame. The limit itself fails: exactly 50 is not
// below 50.
bool expectSpeedBelow(Play&, const Args& a, std::string& failure) {
  if (!car()) {
    failure = "no car has been spawned or entered";
    return false;
  }
  if (speed() < a.number(0)) return true;
  failure =
      "the car goes " + engine::FormatFixed(speed(), 1) + " km/h, expected below " + a.text(0);
  return false;
}

// The player's controls for drive-to: the touch controls by name, or the keys.
class Driver {
 public:
  explicit Driver(bool touch) : touch_(touch) {}
  // Lets go of the controls when the driver leaves scope, however the run of frames ended.
  ~Driver() { apply({}); }

  void apply(const vehicle::MOTX_Inputs& inputs) {
    if (!touch_) {
      if (car()) HoldInputs(*car(), inputs);
      return;
    }
    // Touch buttons are only up or down, so small corrections are ignored: with 30 degrees as full
    // steer, Left or Right goes down beyond 7.5 degrees off course.
    press("Gas", inputs.throttleInput > 0.5f);
    press("Brake", inputs.brakeInput > 0.5f);
    press("Left", inputs.steerInput < -0.25f);
    press("Right", inputs.steerInput > 0.25f);
  }

 private:
  // Sends an event only when the state changes, so a button held over many frames gets one press
  // and one release. A control not seen before counts as up.
  void press(const std::string& control, bool down) {
    bool& held = down_[control];
    if (held == down) return;
    if (GameObject* o = GameObject::Find(control)) down ? ui::PointerDown(*o) : ui::PointerUp(*o);
    held = down;
  }

  bool touch_;
  std::map<std::string, bool> down_;
};

// Close enough to count as beside a car-sized target.
constexpr float kBeside = 8;

// Steers toward the target at a pace that falls as it nears, then brakes to a stop beside it.
bool driveTo(Play& play, const Args& a, std::string& failure) {
  if (!car()) {
    failure = "no car has been spawned or entered";
    return false;
  }
  Ref<GameObject> target = GameObject::Find(a.text(0));
  if (!target) {
    failure = "there is no shown object " + a.text(0);
    return false;
  }
  release(play, a, failure);  // drive-to's own inputs, not held ones
  const double timeout = a.number(1, 60);
  // Distance over the ground. It dereferences both the target and the car, so callers make sure
  // that both still exist.
  auto distance = [&] {
    Vector3 delta = target->transform().position() - car()->transform().position();
    delta.y = 0;
    return delta.magnitude();
  };
  play.say("drive to " + a.text(0));
  bool arrived = false;
  {
    Driver driver(touchDriven());
    arrived = play.runFrames(timeout, [&] {
      // Returning true only ends the run; the test after the block tells a lost car or target from
      // an arrival.
      if (!target || !car()) return true;
      const float d = distance();
      vehicle::MOTX_Inputs inputs;
      inputs.steerInput = steerToward(*car(), *target);
      // The pace falls by 2 km/h per metre: 40 from 25.5 m outward, 25 at 18 m, and just over 5
      // right outside the 8 m circle, so the car still creeps in. Braking starts 3 km/h above it.
      const float wanted = d <= kBeside ? 0 : std::min(40.0f, (d - kBeside) * 2 + 5);
      if (d <= kBeside && speed() < 1) return true;
      (speed() > wanted + 3 ? inputs.brakeInput : inputs.throttleInput) = 1;
      driver.apply(inputs);
      return false;
    });
  }
  if (!target || !car()) {
    failure = "the car or " + a.text(0) + " is gone";
    return false;
  }
  if (arrived) return true;
  failure = "the car did not stop beside " + a.text(0) + " within " +
            engine::FormatFixed(timeout, 1) + " s; it is " + engine::FormatFixed(distance(), 1) +
            " m away";
  return false;
}

// Drives at the target at speed, over it, and on until it lies well behind.
bool driveThrough(Play& play, const Args& a, std::string& failure) {
  Ref<GameObject> target = GameObject::Find(a.text(0));
  if (!target) {
    failure = "there is no shown object " + a.text(0);
    return false;
  }
  // DriveThrough does not release held controls itself, so this comes first; otherwise the frame
  // hook would go on sending its own inputs.
  release(play, a, failure);
  return DriveThrough(play, *target, a.number(1, 60), failure);
}

}  // namespace

bool DriveThrough(Play& play, GameObject& object, double timeout, std::string& failure) {
  if (!car()) {
    failure = "no car has been spawned or entered";
    return false;
  }
  Ref<GameObject> target = &object;
  // Copied now because the object may be destroyed during the drive, and the failure text still
  // needs its name.
  const std::string name = object.name;
  constexpr float kOver = 1.5f, kPast = 8, kPace = 45;
  bool over = false;
  play.say("drive through " + name);
  bool passed = false;
  {
    Driver driver(touchDriven());
    passed = play.runFrames(timeout, [&] {
      if (!target || !car()) return true;
      Vector3 delta = target->transform().position() - car()->transform().position();
      delta.y = 0;
      // Stays true once the car has come within 1.5 m. From then on it steers straight instead of
      // turning back to an object behind it, and the run ends more than 8 m away. A pass at 2 m
      // does not count, so the car keeps steering for the object.
      over = over || delta.magnitude() < kOver;
      if (over && delta.magnitude() > kPast) return true;
      vehicle::MOTX_Inputs inputs;
      inputs.steerInput = over ? 0 : steerToward(*car(), *target);
      (speed() > kPace ? inputs.brakeInput : inputs.throttleInput) = 1;
      driver.apply(inputs);
      return false;
    });
  }
  if (!target || !car()) {
    failure = "the car or " + name + " is gone";
    return false;
  }
  if (passed) return true;
  failure =
      "the car did not drive through " + name + " within " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

// An argument's place in its list is the index its handler reads, and the default times in the
// help texts repeat the handlers' own fallbacks, so each pair must be changed together.
void RegisterVehicleSteps() {
  constexpr bool optional = true;
  steps::Register({
      {"spawn-car",
       {{"CAR", Kind::Text},
        {"X", Kind::Number},
        {"Z", Kind::Number},
        {"HEADING", Kind::Number, optional}},
       "put a car (Hatchback, SportsCar, Van) in the scene as the player's, engine running",
       spawnCar},
      {"hold",
       {{"CONTROL VALUE ...", Kind::Rest}},
       "hold the player's car controls (throttle, brake, handbrake, boost 0 to 1; steer -1 to 1); "
       "controls not named are released",
       hold,
       checkControls},
      {"release", {}, "let go of every control and of steer-to", release},
      {"steer-to", {{"OBJECT", Kind::Text}}, "keep steering the player's car toward it", steerTo},
      {"wait-until-speed",
       {{"KMH", Kind::Number}, {"TIMEOUT", Kind::Seconds, optional}},
       "run until the player's car goes at least that fast (default 30 s)",
       waitUntilSpeed},
      {"expect-speed-below",
       {{"KMH", Kind::Number}},
       "the player's car goes slower than that",
       expectSpeedBelow},
      {"drive-to",
       {{"OBJECT", Kind::Text}, {"TIMEOUT", Kind::Seconds, optional}},
       "drive the player's car to the object with the player's own controls (touch or keys) "
       "and stop beside it, within 8 m (default 60 s)",
       driveTo},
      {"drive-through",
       {{"OBJECT", Kind::Text}, {"TIMEOUT", Kind::Seconds, optional}},
       "drive the player's car at the object at speed, over it and on past it (default 60 s)",
       driveThrough},
  });
  // Without this hook, hold and steer-to would fill the shared state but never move the car.
  steps::BeforeEachFrame("vehicles", everyFrame);
}

}  // namespace content
