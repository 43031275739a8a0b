/*
 * Fits emergency lamps to the police cars of both pursuit lists and to the police helicopter. For
 * each vehicle a bar node is made, a lights component is put on it, and four lamps are created as
 * the bar's children and handed to that component. Without a police manager in the city nothing is
 * built.
 */
#include <string>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/vehicle/CarController.h"
#include "vehicles/PoliceLights.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using math::Color;
using math::Vector3;

namespace content {
namespace {

constexpr Color kRed{1, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.3f, 1, 1};

// The position is relative to the parent bar, so offsets add up: a lamp at x -0.5 on a bar at
// height 1.5 sits at (-0.5, 1.5, 0) from the car's origin.
engine::Ref<render::Light> Lamp(const std::string& name, Color color, Vector3 at,
                                GameObject* parent) {
  GameObject* lamp = Node(name, parent);
  lamp->transform().setLocalPosition(at);
  auto* light = lamp->AddComponent<render::Light>();
  light->color = color;
  light->range = 15;
  return light;
}

// A bar of two red and two blue lamps on the roof, strobing from the start.
template <class Lights>
void LightBar(Lights& lights, const std::string& name, GameObject* bar) {
  // Cars and helicopter use different component types; the template asks only for the two lamp
  // lists and SetSiren.
  lights.redLights = {Lamp(name + "Red", kRed, {-0.5f, 0, 0}, bar),
                      Lamp(name + "Red2", kRed, {-0.2f, 0, 0}, bar)};
  lights.blueLights = {Lamp(name + "Blue", kBlue, {0.5f, 0, 0}, bar),
                       Lamp(name + "Blue2", kBlue, {0.2f, 0, 0}, bar)};
  // Started last, when both lists are filled.
  lights.SetSiren(true);
}

}  // namespace

// Emergency lights on every pursuit car, found by the car's hub, and on the helicopter.
void Sirens(City& city) {
  PoliceStarsManage* police = city.police;
  if (!police) return;
  for (const auto* group : {&police->policeCarPrefabs, &police->policeCarPrefabs_1}) {
    for (const engine::Ref<GameObject>& car : *group) {
      if (!car) continue;
      GameObject* bar = Node("PoliceLights", car.get());
      bar->transform().setLocalPosition({0, 1.5f, 0});
      // The car's name prefixes its lamps, so a car "Patrol" gets "PatrolRed" to "PatrolBlue2".
      LightBar(*bar->AddComponent<MOTX_PoliceLights>(), car->name, bar);
      // Called after the bar is attached, so the lamps already exist when the controller gathers
      // its components.
      if (auto* controller = car->GetComponent<vehicle::CarController>()) {
        controller->GetAllComponents();
      }
    }
  }
  if (HeliChase* heli = police->policeHelicopter.get()) {
    GameObject* bar = Node("HeliLights", &heli->gameObject());
    bar->transform().setLocalPosition({0, -1, 0});
    LightBar(*bar->AddComponent<VL_PoliceSiren>(), "PoliceHelicopter", bar);
  }
}

}  // namespace content
