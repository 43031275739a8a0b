/*
 * Turns a table of car figures into car templates and supplies what a scene needs to drive them:
 * input bindings, managers and a test ground. A template is built at its first request and kept
 * for later ones, separately with and without the garage. Spawning a player car takes the garage
 * template and hands it to the vehicle spawner. The order inside buildCar matters, because the
 * drift tuning reads an engine and a clutch that must already be attached.
 */
#include "content/vehicles/VehicleContent.h"

#include <map>
#include <string>
#include <utility>

#include "content/Builders.h"
#include "content/menus/Garage.h"
#include "content/vehicles/Recorder.h"
#include "gameplay/CarAids.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/Lod.h"
#include "vehicles/RebindInput.h"

namespace content {
namespace {

using engine::GameObject;
using math::Vector3;

// What makes one car different from another.
struct CarTuning {
  float mass;
  Vector3 bodySize;
  float centreHeight;  // centre of mass above the car's origin, which sits near the ground
  float wheelBase;     // front to rear wheel
  float track;         // left to right wheel
  float wheelRadius;
  float spring;
  float damper;
  float antiRoll;  // N per unit of compression difference across an axle
  float grip;      // tyre's peak friction along the wheel
  float sideGrip;  // and across it
  float torque;
  float torquePeakRPM;
  float maxRPM;
  // Forward ratios from first gear up, each smaller than the one before; the number of entries is
  // the number of gears.
  std::vector<float> gears;
  float reverseGear;
  float finalDrive;
  float airDrag;
  bool frontDrive;
  float brakeTorque;
  float steerAngle;
};

// The transparent comparison std::less<> lets a string_view be looked up without making a string.
// The table is built on the first call and lives until the program ends, so references into it
// stay good.
const std::map<std::string, CarTuning, std::less<>>& tunings() {
  static const std::map<std::string, CarTuning, std::less<>> table{
      {"Hatchback",
       {.mass = 1100,
        .bodySize = {1.7f, 0.7f, 3.9f},
        .centreHeight = 0.55f,
        .wheelBase = 2.5f,
        .track = 1.5f,
        .wheelRadius = 0.31f,
        .spring = 24000,
        .damper = 1800,
        .antiRoll = 500,
        .grip = 1.05f,
        .sideGrip = 1.05f,
        .torque = 180,
        .torquePeakRPM = 4200,
        .maxRPM = 6500,
        .gears = {3.6f, 2.1f, 1.4f, 1.05f, 0.85f},
        .reverseGear = 3.5f,
        .finalDrive = 4.1f,
        .airDrag = 0.55f,
        .frontDrive = true,
        .brakeTorque = 1800,
        .steerAngle = 36}},
      {"SportsCar",
       {.mass = 1350,
        .bodySize = {1.9f, 0.6f, 4.4f},
        .centreHeight = 0.5f,
        .wheelBase = 2.7f,
        .track = 1.6f,
        .wheelRadius = 0.34f,
        .spring = 28000,
        .damper = 2200,
        .antiRoll = 300,
        .grip = 1.15f,
        .sideGrip = 1.15f,
        .torque = 430,
        .torquePeakRPM = 5500,
        .maxRPM = 7800,
        .gears = {3.2f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f},
        .reverseGear = 4.8f,
        .finalDrive = 3.6f,
        .airDrag = 0.5f,
        .frontDrive = false,
        .brakeTorque = 2600,
        .steerAngle = 32}},
      {"Van",
       {.mass = 2300,
        .bodySize = {2.0f, 1.6f, 5.0f},
        .centreHeight = 0.8f,
        .wheelBase = 3.2f,
        .track = 1.7f,
        .wheelRadius = 0.36f,
        .spring = 47000,
        .damper = 3600,
        .antiRoll = 200,
        .grip = 0.95f,
        .sideGrip = 1.02f,
        .torque = 300,
        .torquePeakRPM = 2800,
        .maxRPM = 5000,
        .gears = {4.0f, 2.4f, 1.5f, 1.0f, 0.8f},
        .reverseGear = 3.8f,
        .finalDrive = 4.3f,
        .airDrag = 0.9f,
        .frontDrive = false,
        .brakeTorque = 3200,
        .steerAngle = 34}},
  };
  return table;
}

template <class T>
T* part(GameObject* car, const char* name) {
  // Puts the component on a new child object of its own and returns the component, so the caller
  // can set its figures at once.
  return GameObject::Create(name, car)->AddComponent<T>();
}

// Puts two components on one object: the physics wheel, which takes the radius, spring and
// friction, and the vehicle package's wheel, which is returned for the axle to hold.
vehicle::WheelCollider* wheel(GameObject* wheels, const char* name, Vector3 at,
                              const CarTuning& t) {
  GameObject* o = GameObject::Create(name, wheels);
  o->transform().setLocalPosition(at);
  auto* w = o->AddComponent<physics::WheelCollider>();
  w->radius = t.wheelRadius;
  w->suspensionDistance = 0.3f;
  w->suspensionSpring = {t.spring, t.damper};
  w->mass = 20;
  w->forwardFriction.extremumValue = t.grip;
  w->sidewaysFriction.extremumValue = t.sideGrip;
  auto* packageWheel = o->AddComponent<vehicle::WheelCollider>();
  packageWheel->wheelModel = GameObject::Create("Wheel_Stock", o);
  return packageWheel;
}

// Both axles of a car get the same brake torque, steering angle and anti-roll force. What sets
// them apart is the steer, handbrake and power flags buildCar sets afterwards.
vehicle::Axle* axle(GameObject* axles, const char* name, vehicle::WheelCollider* left,
                    vehicle::WheelCollider* right, const CarTuning& t) {
  auto* a = GameObject::Create(name, axles)->AddComponent<vehicle::Axle>();
  a->leftWheelCollider = left;
  a->rightWheelCollider = right;
  a->maxBrakeTorque = t.brakeTorque;
  a->maxSteerAngle = t.steerAngle;
  a->antirollForce = t.antiRoll;
  return a;
}

// The drift tuning of a car, from its normal one: revs kept high with a lighter flywheel and a
// shorter final drive to break the rear loose, more steering lock and a softer rear anti-roll
// bar so the tail swings out and can be caught.
void driftTrim(GameObject& car, const CarTuning& t) {
  auto* trim = car.AddComponent<DriftModeValues>();
  // The engine, and the clutch further down, are used without a null check, so both parts must be
  // on the car before this runs.
  auto* engine = car.GetComponentInChildren<vehicle::Engine>(true);
  DriftModeValues::EngineValues& e = trim->engineValues;
  e.MinimumRPM.drift = engine->minEngineRPM * 1.5f;
  e.MaximumRPM.drift = t.maxRPM;
  e.MaximumTorqueAtRPM.drift = t.torquePeakRPM * 0.85f;
  e.Inertia.drift = engine->engineInertia * 0.7f;
  // Friction, like the clutch inertia below, is carried over unchanged, so that the drift set is
  // complete and does not rest on a default.
  e.Friction.drift = engine->engineFriction;
  e.MaximumTorqueAsNM.drift = t.torque * 1.2f;
  trim->clutchValues.Inertia.drift =
      car.GetComponentInChildren<vehicle::Clutch>(true)->clutchInertia;
  // For the Hatchback's 6500 limit this shifts up at 6175 and down at 3575, against 5850 and 2275
  // in normal driving, which keeps the revs in the upper part of the range.
  trim->gearBoxValues.ShiftUpRPM.drift = t.maxRPM * 0.95f;
  trim->gearBoxValues.ShiftDownRPM.drift = t.maxRPM * 0.55f;
  trim->differentialValues.FinalDriveRatio.drift = t.finalDrive * 1.15f;
  // The Hatchback's 36° becomes 45° here, and its rear anti-roll force falls from 500 to 250 on
  // the next line.
  trim->frontAxle.MaximumSteerAngle.drift = t.steerAngle * 1.25f;
  trim->rearAxle.AntiRollForce.drift = t.antiRoll * 0.5f;
}

// Assembles one template from its tuning: body, drive train, wheels and axles, the smaller parts,
// then the controller and what depends on earlier parts. With garage false the result is the same
// car without the garage equipment.
GameObject* buildCar(const std::string& name, const CarTuning& t, bool garage) {
  GameObject* car = GameObject::CreateTemplate(name);
  auto* body = car->AddComponent<physics::Rigidbody>();
  body->mass = t.mass;
  body->angularDrag = 0.5f;
  body->centerOfMass = {0, t.centreHeight, 0};
  GameObject* shell = GameObject::Create("Body", car);
  // Half the height is added so that the underside sits 0.45 above the origin whatever the body's
  // size: the Hatchback's 0.7 high box is centred at 0.8.
  shell->transform().setLocalPosition({0, 0.45f + t.bodySize.y / 2, 0});
  shell->AddComponent<physics::BoxCollider>()->setSize(t.bodySize);

  auto* engine = part<vehicle::Engine>(car, "Engine");
  engine->maximumTorqueAsNM = t.torque;
  engine->maxTorqueAtRPM = t.torquePeakRPM;
  engine->maxEngineRPM = t.maxRPM;
  part<vehicle::Clutch>(car, "Clutch");
  auto* gearbox = part<vehicle::Gearbox>(car, "Gearbox");
  gearbox->gearRatios = t.gears;
  gearbox->reverseGearRatio = t.reverseGear;
  // The two shift points must lie further apart than one gear step, or the box would hunt between
  // gears. The Hatchback leaves first at 5850, drops to about 3410 in second (times 2.1 / 3.6) and
  // stays clear of the 2275 that would shift it down again.
  gearbox->shiftUpRPM = t.maxRPM * 0.9f;
  gearbox->shiftDownRPM = t.maxRPM * 0.35f;
  part<vehicle::Differential>(car, "Differential")->finalDriveRatio = t.finalDrive;

  GameObject* wheels = GameObject::Create("Wheels", car);
  // Left is negative x and front is positive z. For the Hatchback this places the wheels 0.75 to
  // each side, 1.25 ahead and behind, and 0.51 up.
  float x = t.track / 2, z = t.wheelBase / 2, y = t.wheelRadius + 0.2f;
  auto* fl = wheel(wheels, "FL", {-x, y, z}, t);
  auto* fr = wheel(wheels, "FR", {x, y, z}, t);
  auto* rl = wheel(wheels, "RL", {-x, y, -z}, t);
  auto* rr = wheel(wheels, "RR", {x, y, -z}, t);
  auto* axles = part<vehicle::Axles>(car, "Axles");
  vehicle::Axle* front = axle(&axles->gameObject(), "Front", fl, fr, t);
  vehicle::Axle* rear = axle(&axles->gameObject(), "Rear", rl, rr, t);
  front->isSteer = true;
  // Steering is always in front and the handbrake always at the rear; the tuning decides just
  // which axle is driven.
  rear->isHandbrake = true;
  (t.frontDrive ? front : rear)->isPower = true;
  axles->axles = {front, rear};

  part<vehicle::AeroDynamics>(car, "Aero")->dragCoefficient = t.airDrag;
  part<vehicle::InputReceiver>(car, "Inputs");
  part<vehicle::Audio>(car, "Audio");
  part<vehicle::Lights>(car, "Lights");
  part<vehicle::Stability>(car, "Stability");
  part<vehicle::Damage>(car, "Damage");
  part<vehicle::Particles>(car, "Particles");
  // The save name is the template's name, so cars made from one template start with the same one.
  part<vehicle::Customizer>(car, "Customizer")->saveFileName = name;
  part<MOTX_Lod>(car, "LOD");
  auto* addons = part<vehicle::OtherAddonsManager>(car, "Addons");
  // The boost shares the add-on manager's object instead of getting a child of its own;
  // EquipRecorder puts the recorder on that object too.
  addons->boost = addons->gameObject().AddComponent<vehicle::Boost>();
  car->AddComponent<vehicle::CarController>();
  // After the controller, so each step's sample holds the inputs the car used in that step.
  EquipRecorder(addons->gameObject());
  // Needs the engine and clutch added above, since it derives the drift figures from theirs.
  driftTrim(*car, t);
  if (garage) EquipGarage(*car);
  return car;
}

// The position is the box's centre, not its base. The object gets a collider but no rigidbody, so
// it stands still as scenery.
GameObject* staticBox(const char* name, Vector3 at, Vector3 size, Vector3 euler = {}) {
  GameObject* o = GameObject::Create(name);
  o->transform().setPosition(at);
  o->transform().setEulerAngles(euler);
  o->AddComponent<physics::BoxCollider>()->setSize(size);
  return o;
}

// Returns the shared template for a name, building it at the first request. An unknown name is
// logged as an error and gives null, so callers have to check.
GameObject* carTemplate(std::string_view name, bool garage) {
  static std::map<std::pair<std::string, bool>, engine::Ref<GameObject>> built;
  auto tuning = tunings().find(name);
  if (tuning == tunings().end()) {
    engine::Debug::LogError("No car template named \"" + std::string(name) + "\"");
    return nullptr;
  }
  // The key holds the garage flag as well, so the two forms of a car never stand in for each
  // other. Indexing creates an empty slot when there is none, and the reference lets the next line
  // fill it in place.
  engine::Ref<GameObject>& slot = built[{tuning->first, garage}];
  // Testing the Ref rather than the key's presence means a template that has since been destroyed
  // is built again.
  if (!slot) slot = buildCar(tuning->first, tuning->second, garage);
  return slot.get();
}

}  // namespace

GameObject* CarTemplate(std::string_view name) { return carTemplate(name, true); }

GameObject* StockCarTemplate(std::string_view name) { return carTemplate(name, false); }

MOTX_InputActions* DrivingControls() {
  // Controls that already exist are handed back, so later calls add no second map and keep
  // whatever bindings the first set has by then.
  if (auto* held = MOTX_InputActions::Instance(); held && held->inputActions) return held;
  auto* controls = Asset<input::InputActionAsset>("DrivingControls");
  input::InputActionMap& map = controls->AddMap("Driving");
  // Adding 10 keeps the ending at two digits, from 10 for binding 0 to 33 for binding 23, so the
  // ids keep one length. Each binding needs a number of its own, below 90, and has the same id in
  // every run.
  auto id = [](int n) { return "5d1c0a7e-3b2f-4c8e-9a61-0000000000" + std::to_string(10 + n); };
  auto part = [&](int n, const char* name, const char* path) {
    return input::InputBinding{id(n), name, path, "", false, true};
  };
  auto composite = [&](int n) {
    return input::InputBinding{id(n), "2DVector", "", "", true, false};
  };
  // Three ways to steer and drive, each a composite followed directly by its up, down, left and
  // right parts. Keep each group together and in this order when adding bindings.
  map.AddAction("Drive").bindings = {
      composite(0),
      part(1, "up", "<Keyboard>/w"),
      part(2, "down", "<Keyboard>/s"),
      part(3, "left", "<Keyboard>/a"),
      part(4, "right", "<Keyboard>/d"),
      composite(5),
      part(6, "up", "<Keyboard>/upArrow"),
      part(7, "down", "<Keyboard>/downArrow"),
      part(8, "left", "<Keyboard>/leftArrow"),
      part(9, "right", "<Keyboard>/rightArrow"),
      composite(10),
      part(11, "up", "<Gamepad>/rightTrigger"),
      part(12, "down", "<Gamepad>/leftTrigger"),
      part(13, "left", "<Gamepad>/dpadLeft"),
      part(14, "right", "<Gamepad>/dpadRight"),
  };
  auto button = [&](int n, const char* path) {
    return input::InputBinding{id(n), "", path, "", false, false};
  };
  // Button numbers start at 20, clear of the 0 to 14 used by the drive bindings, so no id repeats.
  map.AddAction("Handbrake").bindings = {button(20, "<Keyboard>/space"),
                                         button(21, "<Gamepad>/buttonSouth")};
  map.AddAction("Boost").bindings = {button(22, "<Keyboard>/leftShift"),
                                     button(23, "<Gamepad>/buttonEast")};
  auto* held = Asset<MOTX_InputActions>("MOTX_InputActions");
  held->inputActions = controls;
  return held;
}

void DrivingInputs() {
  // The batch lasts until the end of the function, so the input manager is created and given its
  // actions within the same batch.
  engine::Batch batch;
  auto* inputs = GameObject::Create("MOTX_InputManager")->AddComponent<input::InputManager>();
  inputs->actions = DrivingControls()->inputActions;
}

// Sets up the two managers a driving scene needs, the vehicle registry and the input manager, and
// returns the registry.
vehicle::SceneManager* VehicleManagers() {
  auto* registry = GameObject::Create("MOTX_SceneManager")->AddComponent<vehicle::SceneManager>();
  DrivingInputs();
  return registry;
}

void BuildTestGround() {
  VehicleManagers();
  // Tiles rather than one huge box: ray casts against very large boxes lose precision.
  for (int tile = 0; tile < 15; ++tile) {
    // Centred half a unit down and 1 thick, each tile has its top at height 0. At 400 apart and
    // 400 long they meet edge to edge, and the fifteen of them run from z -200 to 5800.
    staticBox("Ground", {0, -0.5f, 400 * static_cast<float>(tile)}, {400, 1, 400});
  }
  // Stands on the ground, 20 wide, 3 high and 1 thick, off to the left of the centre line.
  staticBox("Wall", {-30, 1.5f, 50}, {20, 3, 1});
  // The odd centre figures follow from the 15° tilt: they bring the near edge of the upper face to
  // ground height at z 30, so a car rolls on without a step. The far edge ends about 3.1 up.
  // Changing the size or angle means working out the centre again.
  staticBox("Ramp", {30, 1.07f, 35.925f}, {8, 1, 12}, {-15, 0, 0});
}

void RegisterVehicleContent() {
  // Makes repeated calls harmless: the scene is registered once, and its builder is handed over
  // here, not run.
  if (!engine::SceneManager::IsRegistered("TestGround")) {
    engine::SceneManager::Register("TestGround", &BuildTestGround);
  }
}

vehicle::CarController* SpawnPlayerCar(std::string_view templateName, Vector3 position,
                                       float headingDegrees) {
  // An unknown name gives null here, already logged, and the function passes that on to the
  // caller.
  GameObject* tpl = CarTemplate(templateName);
  if (!tpl) return nullptr;
  return vehicle::VehicleSpawner::SpawnVehicle(
      *tpl, position, math::Quaternion::Euler(0, headingDegrees, 0), true, true, true);
}

void HoldInputs(vehicle::CarController& car, const vehicle::MOTX_Inputs& inputs) {
  car.SetPlayerInputs(inputs);
}

CarReadout ReadCar(const vehicle::CarController& car) {
  // The values fill CarReadout by position, so their order has to follow its fields.
  return {car.speed, car.currentGear, car.direction, car.engineRPM};
}

}  // namespace content
