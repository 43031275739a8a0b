#pragma once

#include <vector>

#include "content/city/CityBuilders.h"
#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// The jump assistant on a car template: its `VehicleController` on the root, the ground probe
// at the front and the air control on the aerodynamics. A template that has it is left alone.
void EquipJumpAssistant(engine::GameObject& carTemplate);

// The jump read-outs, the camera shake and the jump manager of the city; every driveable car
// gets the assistant.
void StuntJumps(City& city);

// Steps that read the jump assistant: the jump, the best, the car's attitude, the camera.
std::vector<steps::Step> StuntJumpSteps();

}  // namespace content
