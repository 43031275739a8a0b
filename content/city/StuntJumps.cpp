/*
 * Sets up stunt jumps in the city and defines the script steps that check them. Cars with
 * aerodynamics get an assistant and an air control linked to it; one canvas then carries the jump
 * manager, its labels and its camera links. The steps find both through Instance() when they run,
 * so they judge the car and manager current at that moment, and a missing one becomes a failure
 * message.
 */
#include "content/city/StuntJumps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Builders.h"
#include "gameplay/StuntJumps.h"
#include "platform/engine/Format.h"
#include "platform/engine/Layers.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/SceneRegistry.h"

using engine::GameObject;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {

void EquipJumpAssistant(GameObject& carTemplate) {
  if (carTemplate.GetComponent<VehicleController>()) return;
  auto* aero = carTemplate.GetComponentInChildren<vehicle::AeroDynamics>(true);
  // Checked before anything is added, so a car without aerodynamics stays exactly as it was.
  if (!aero) return;
  auto* assistant = carTemplate.AddComponent<VehicleController>();
  // The ground below a jump: the streets on their own layer, the ramps and buildings on the
  // default one. The car itself is on neither.
  assistant->AlignmentGround = assistant->GroundLayer =
      engine::LayerMask::Bit(0) | engine::LayerMask::Bit(kGroundLayer);
  assistant->Point1Z = Point("Point1Z", {0, 0.3f, 1.5f}, &carTemplate);
  // The air control sits beside the aerodynamics, which may be on a child, while the assistant is
  // on the root; playerStats joins the two.
  auto* air = aero->gameObject().AddComponent<AeroDynamicsAirControl>();
  air->playerStats = assistant;
}

void StuntJumps(City& city) {
  for (GameObject* car : city.driveableCars) EquipJumpAssistant(*car);
  GameObject* hud = Canvas("JumpHud");
  auto* manager = hud->AddComponent<VehicleControllerManager>();
  GameObject* panel = Node("JumpPanel", hud);
  Place(panel, Anchor::Top, {0, -300}, {700, 200});
  manager->WellDoneObject = panel;
  manager->JumpDistanceText = AddLabel(panel, "JumpDistance", "");
  manager->JumpDistanceText->gameObject().SetActive(false);
  // This label and the highest-jump one hang on the canvas, not the panel, so hiding the panel
  // does not hide them.
  manager->WellDoneText = AddLabel(hud, "WellDone", "");
  manager->WellDoneText->gameObject().SetActive(false);
  manager->HighestJumpText = AddLabel(hud, "HighestJump", "");
  manager->HighestJumpText->gameObject().SetActive(false);
  panel->SetActive(false);
  manager->CamShake = true;
  manager->isCinimaticCamera = true;
  // With no active player camera the manager is left without one, a case expectCameraMode reports
  // on its own.
  if (city.vehicles && city.vehicles->activePlayerCamera) {
    vehicle::VehicleCamera* camera = city.vehicles->activePlayerCamera.get();
    manager->Camera = camera;
    manager->StressReceiver = camera->gameObject().AddComponent<vehicle::CameraShake>();
  }
  // Beside the dashboard's own reset, which counts its uses toward an advert.
  if (city.carControls) {
    // The car is looked up at each press, so the button acts on the current one and does nothing
    // when there is none.
    AddButton(city.carControls, "ResetCar", [] {
      if (VehicleController* car = VehicleController::Instance()) car->ResetCar();
    });
  }
}

namespace {

VehicleController* assistant(std::string& failure) {
  VehicleController* car = VehicleController::Instance();
  if (!car) failure = "the driven car has no jump assistant";
  return car;
}

VehicleControllerManager* jumpManager(std::string& failure) {
  VehicleControllerManager* manager = VehicleControllerManager::Instance();
  if (!manager) failure = "the scene has no jump manager";
  return manager;
}

bool waitUntilLanded(Play& play, const Args& a, std::string& failure) {
  // Held as a Ref because frames run during the wait and the car may be destroyed meanwhile; the
  // tests below then see it as empty.
  engine::Ref<VehicleController> car = assistant(failure);
  if (!car) return false;
  const double timeout = a.number(0, 30);
  // The assistant sees the wheels leave a physics step after they do: wait for the jump to
  // begin, then for it to end.
  bool began = false;
  // Remembers that a jump was seen. Called just before take-off, isJumping is false and so is
  // began, so the wait goes on; in the air began turns true; on landing isJumping drops and the
  // wait ends. A car that never takes off uses up the whole timeout.
  auto ended = [&] {
    if (!car) return true;
    began = began || car->isJumping;
    return began && !car->isJumping;
  };
  // The wait also ends when the car is gone, so passing needs the car to be there still.
  if (play.runFrames(timeout, ended) && car) return true;
  if (car) failure = "the car was still in the air after " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

// Reads the distance as it stands, without running frames; a script that wants the final length
// waits for the landing first.
bool expectJumpAtLeast(Play&, const Args& a, std::string& failure) {
  VehicleController* car = assistant(failure);
  if (!car) return false;
  if (car->jumpDistance >= a.number(0)) return true;
  failure = "the last jump was " + engine::FormatFixed(car->jumpDistance, 2) +
            " m, expected at least " + a.text(0) + " m";
  return false;
}

bool expectBestJump(Play&, const Args& a, std::string& failure) {
  VehicleControllerManager* manager = jumpManager(failure);
  return manager && steps::ExpectNear("the best jump", manager->highestJumpDistance, a, 0, failure);
}

// Roll is positive with the right side up, pitch with the nose up; a car on its roof rolls 180.
bool expectCarAttitude(Play&, const Args& a, std::string& failure) {
  VehicleController* car = assistant(failure);
  if (!car) return false;
  const engine::Transform& t = car->transform();
  constexpr double kDegrees = 180 / 3.14159265358979;
  // Only the heights of the axes count, so heading plays no part. Level gives atan2(0, 1) = 0;
  // with the right side raised 30° the heights are 0.5 and 0.87, which gives 30.
  const double roll = std::atan2(t.right().y, t.up().y) * kDegrees;
  // Rounding can push the component just past 1, where asin returns NaN and both comparisons below
  // would fail.
  const double pitch = std::asin(std::clamp(t.forward().y, -1.0f, 1.0f)) * kDegrees;
  const double tolerance = a.number(2, 1);
  if (std::fabs(roll - a.number(0)) <= tolerance && std::fabs(pitch - a.number(1)) <= tolerance) {
    return true;
  }
  failure = "the car's roll is " + engine::FormatFixed(roll, 1) + "° and pitch " +
            engine::FormatFixed(pitch, 1) + "°, expected " + a.text(0) + "° and " + a.text(1) +
            "° within " + steps::Show(tolerance) + "°";
  return false;
}

// Runs no frames itself, so a check placed directly after it reads the attitude before physics has
// moved the car on.
bool tiltCar(Play& play, const Args& a, std::string& failure) {
  VehicleController* car = assistant(failure);
  if (!car) return false;
  engine::Transform& t = car->transform();
  play.say("tilt the car to roll " + a.text(0) + "° and pitch " + a.text(1) + "°");
  t.setEulerAngles(
      {-static_cast<float>(a.number(1)), t.eulerAngles().y, -static_cast<float>(a.number(0))});
  return true;
}

bool expectCameraMode(Play&, const Args& a, std::string& failure) {
  VehicleControllerManager* manager = jumpManager(failure);
  if (!manager) return false;
  if (!manager->Camera) {
    failure = "the jump manager has no camera";
    return false;
  }
  if (manager->Camera->cameraMode == a.integer(0)) return true;
  failure = "the camera mode is " + std::to_string(manager->Camera->cameraMode) + ", expected " +
            a.text(0);
  return false;
}

}  // namespace

// Each entry gives the step's name, parameters, help text and function. Functions read arguments
// by position, so the order here must match their indexes: TOLERANCE is third in
// expect-car-attitude and is read as a.number(2, 1), where 1 is the default.
std::vector<steps::Step> StuntJumpSteps() {
  constexpr bool optional = true;
  return {
      {"wait-until-landed",
       {{"TIMEOUT", Kind::Seconds, optional}},
       "run until the driven car's jump has ended (default 30 s)",
       waitUntilLanded},
      {"expect-jump-at-least",
       {{"METRES", Kind::Number}},
       "the driven car's last (or running) jump is at least that long",
       expectJumpAtLeast},
      {"expect-best-jump",
       {{"METRES", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the scene's best jump (0 in a freshly loaded scene)",
       expectBestJump},
      {"expect-car-attitude",
       {{"ROLL", Kind::Number}, {"PITCH", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the driven car's roll and pitch in degrees, within 1° unless told",
       expectCarAttitude},
      {"tilt-car",
       {{"ROLL", Kind::Number}, {"PITCH", Kind::Number}},
       "turn the driven car to that roll and pitch, keeping its heading",
       tiltCar},
      {"expect-camera-mode",
       {{"MODE", Kind::Integer}},
       "the vehicle camera's mode (0 third person, 4 cinematic)",
       expectCameraMode},
  };
}

}  // namespace content
