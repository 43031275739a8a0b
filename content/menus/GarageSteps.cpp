/*
 * Scenario steps that check the showroom and the cars in the scene, plus one that drags the
 * showroom view. GarageSteps lists each step with its arguments and its function, and for two of
 * them a check on the argument text. A step returns true when the expectation holds; otherwise it
 * fills in the failure text with what was found and returns false. Cars are matched by their key,
 * so a step can look at any copy in the scene without holding a pointer to it.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/menus/Garage.h"
#include "content/steps/Steps.h"
#include "garage/Paint.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/engine/Registry.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Axles.h"
#include "shell/SettingsAssets.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

using Class = VL_VehicleUpgrade_UpgradeManager::Class;

// Position of the first catalogue car with that name, or -1 when there is no catalogue or no
// match. Entries without a car are skipped but still counted, so the result stays a valid index
// into playerCars.
int catalogueIndex(const std::string& name) {
  VL_PlayerCars* cars = VL_PlayerCars::instance();
  if (!cars) return -1;
  for (std::size_t i = 0; i < cars->playerCars.size(); ++i) {
    if (cars->playerCars[i].car && cars->playerCars[i].car->name == name) return int(i);
  }
  return -1;
}

bool expectCar(Play&, const Args& a, std::string& failure) {
  VL_MainMenuManager* showroom = VL_MainMenuManager::Instance();
  // A missing showroom and a showroom without a car both give an empty name, which the message
  // reports as "no car".
  std::string shown = showroom && showroom->currentCar ? garage::CarKey(*showroom->currentCar) : "";
  if (shown == a.text(0)) return true;
  failure = "the showroom shows " + (shown.empty() ? std::string("no car") : shown) +
            ", expected " + a.text(0);
  return false;
}

bool expectOwned(Play&, const Args& a, std::string& failure) {
  int index = catalogueIndex(a.text(0));
  // Handled before Owned is asked, so -1 never reaches it and a misspelled name is told apart from
  // a car that is not owned.
  if (index < 0) {
    failure = "no car named " + a.text(0) + " in the catalogue";
    return false;
  }
  if (VL_MainMenuManager::Owned(index)) return true;
  failure = a.text(0) + " is not owned";
  return false;
}

// Returns an empty string for a good argument and the complaint otherwise. expectLevel relies on
// it, because there any word other than engine or brake is taken as handling.
std::string checkKind(const Args& a) {
  const std::string& kind = a.text(1);
  return kind == "engine" || kind == "brake" || kind == "handling"
             ? ""
             : "'" + kind + "' is not an upgrade class (engine, brake, handling)";
}

// The car's level: on its copy in the scene when there is one (what the car runs with), else the
// stored one.
bool expectLevel(Play&, const Args& a, std::string& failure) {
  const std::string& car = a.text(0);
  const std::string& kind = a.text(1);
  Class which = kind == "engine" ? Class::Engine : kind == "brake" ? Class::Brake : Class::Handling;
  const char* key = kind == "engine"  ? "EngineLevel"
                    : kind == "brake" ? "BrakeLevel"
                                      : "HandlingLevel";
  // The key is the car's name followed directly by the level's name: a car called "Taxi" would
  // have its engine level under "TaxiEngineLevel". A car with nothing stored counts as level 0.
  int level = store::Prefs::GetInt(car + key, 0);
  std::string where = "stored";
  for (VL_VehicleUpgrade_UpgradeManager* manager :
       engine::All<VL_VehicleUpgrade_UpgradeManager>()) {
    // A copy in the scene replaces the stored value. The loop does not stop at a match, so with
    // several copies the last one decides.
    if (garage::CarKey(*manager) != car) continue;
    level = manager->Level(which);
    where = "on the car";
  }
  if (level == a.integer(2)) return true;
  failure = car + "'s " + kind + " level is " + std::to_string(level) + " (" + where +
            "), expected " + std::to_string(a.integer(2));
  return false;
}

// Turns components from 0 to 1 into text such as #FF8000 for 1, 0.5, 0: 0.5 * 255 is 127.5, which
// rounds to 128, or 80 in hexadecimal. Alpha is left out.
std::string hex(math::Color c) {
  // Room for exactly "#", six digits and the closing zero, which fits components that stay within
  // 0 to 255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", int(std::lround(c.r * 255)),
                int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
  return text;
}

std::string checkHex(const Args& a) {
  const std::string& t = a.text(2);
  // Needs seven characters with "#" in front. The search for a wrong character starts at 1 to step
  // over the "#".
  bool ok = t.size() == 7 && t[0] == '#' &&
            t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  return ok ? "" : "'" + t + "' is not a colour like #FF8800";
}

// The chosen colour a paint part of the car in the scene shows (at the paint's shade).
bool expectColour(Play&, const Args& a, std::string& failure) {
  for (VL_VehicleUpgrade_Paint* paint : engine::All<VL_VehicleUpgrade_Paint>()) {
    if (garage::CarKey(*paint) != a.text(0) || paint->gameObject().name != a.text(1)) continue;
    math::Color shown = paint->material.color;
    float k = VL_VehicleUpgrade_Paint::kShade;
    // The material holds the chosen colour multiplied by the shade, so dividing gives back the
    // choice. With a shade of 0.5, a stored red of 0.5 would become 1 and read FF. Rounding in hex
    // absorbs the small error the division can leave.
    std::string got = hex({shown.r / k, shown.g / k, shown.b / k, 1});
    if (got == a.text(2)) return true;
    failure = a.text(0) + "'s " + a.text(1) + " is " + got + ", expected " + a.text(2);
    // The first part that matches car and slot settles the result; further copies of the car are
    // not looked at.
    return false;
  }
  failure = "no paint part " + a.text(1) + " on a " + a.text(0) + " in the scene";
  return false;
}

bool drag(Play& play, const Args& a, std::string& failure) {
  auto* area = engine::Find<VL_UIMobileDrag>();
  if (!area) {
    failure = "no drag area is shown";
    return false;
  }
  // Calls the drag handler directly with the two distances, so no pointer input is needed, but the
  // drag area must be found in the scene.
  area->OnDrag(float(a.number(0)), float(a.number(1)));
  play.observe();
  return true;
}

bool expectOrbit(Play&, const Args& a, std::string& failure) {
  auto* camera = engine::Find<VL_ShowroomCamera>();
  if (!camera) {
    failure = "no showroom camera";
    return false;
  }
  // The pitch is the camera's orbitY. ExpectNear does the comparison, so a small difference can
  // pass.
  return steps::ExpectNear("the camera's pitch", camera->orbitY, a, 0, failure);
}

bool expectFov(Play&, const Args& a, std::string& failure) {
  // Reads whichever camera is the main one, so this step also works outside the showroom.
  render::Camera* camera = render::Camera::main();
  if (!camera) {
    failure = "no main camera";
    return false;
  }
  return steps::ExpectNear("the main camera's field of view", camera->fieldOfView, a, 0, failure);
}

// Every wheel of that car's copies in the scene shows the model.
bool expectWheel(Play&, const Args& a, std::string& failure) {
  // Counts the wheels checked across the matching cars, so that a missing car or one without
  // wheels fails instead of passing with nothing checked.
  int wheels = 0;
  for (vehicle::CarController* car : engine::All<vehicle::CarController>()) {
    if (garage::CarKey(*car) != a.text(0)) continue;
    for (const engine::Ref<vehicle::WheelCollider>& wheel : car->AllWheelColliders()) {
      ++wheels;
      // An empty wheel reference and a wheel without a model both read as "no model", and the
      // message names an empty reference "?".
      std::string shown = wheel && wheel->wheelModel ? wheel->wheelModel->name : "no model";
      if (shown == a.text(1)) continue;
      failure = a.text(0) + "'s wheel " + (wheel ? wheel->gameObject().name : "?") + " shows " +
                shown + ", expected " + a.text(1);
      return false;
    }
  }
  if (wheels > 0) return true;
  failure = "no " + a.text(0) + " with wheels in the scene";
  return false;
}

}  // namespace

// The names here are what a scenario writes, and the argument order must match the positions the
// functions read: expect-level takes the car at 0, the kind at 1 and the number at 2.
std::vector<steps::Step> GarageSteps() {
  return {
      {"expect-car", {{"NAME", Kind::Text}}, "the showroom shows that car", expectCar},
      {"expect-owned", {{"NAME", Kind::Text}}, "the player owns that catalogue car", expectOwned},
      {"expect-level",
       {{"CAR", Kind::Text}, {"KIND", Kind::Text}, {"N", Kind::Integer}},
       "the car's engine, brake or handling level (on its copy in the scene, else stored)",
       expectLevel,
       checkKind},
      {"expect-colour",
       {{"CAR", Kind::Text}, {"SLOT", Kind::Text}, {"#RRGGBB", Kind::Text}},
       "a paint part of that car in the scene shows that chosen colour",
       expectColour,
       checkHex},
      {"drag",
       {{"DX", Kind::Number}, {"DY", Kind::Number}},
       "drag across the showroom's drag area by DX, DY pixels",
       drag},
      {"expect-wheel",
       {{"CAR", Kind::Text}, {"MODEL", Kind::Text}},
       "every wheel of that car in the scene shows that wheel model",
       expectWheel},
      {"expect-orbit",
       {{"PITCH", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "the showroom camera's pitch in degrees",
       expectOrbit},
      {"expect-fov",
       {{"DEGREES", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "the main camera's vertical field of view",
       expectFov},
  };
}

}  // namespace content
