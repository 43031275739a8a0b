#pragma once

#include <vector>

#include "content/city/CityBuilders.h"
#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// The drift scorer, the two gauges and the fuel-tank add-on on a driveable car template; the
// car id is the car's model, so every copy of one model shares its fuel and health. A template
// that has them already is left as it is.
void EquipDriveable(engine::GameObject& carTemplate);

// The entry trigger of the car chosen in the garage, parked at the race's start.
inline constexpr const char* kSelectedCarEntry = "SelectedCarEntry";

// The city's drift HUD, race manager, fuel and damage panels, gas station, props and
// out-of-bounds catch; every driveable car in the city and the showroom's cars are equipped.
void BuildDriftAndFuel(City& city);

// The scenario steps that drive and check drifts, fuel and health.
std::vector<steps::Step> DriftAndFuelSteps();

}  // namespace content
