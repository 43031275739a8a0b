#pragma once

#include <string>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// Drives the player's car at the object at speed, over it, and on until it lies well behind;
// false with a failure when there is no car or it does not get through within the timeout.
bool DriveThrough(steps::Play& play, engine::GameObject& target, double timeout,
                  std::string& failure);

// Steps for driving: spawning a car, holding its controls, steering and driving it somewhere,
// and the readout of its speed each second while the player drives.
void RegisterVehicleSteps();

}  // namespace content
