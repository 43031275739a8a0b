#pragma once

namespace content {

// Steps for driving: spawning a car, holding its controls, steering and driving it somewhere,
// and the readout of its speed each second while the player drives.
void RegisterVehicleSteps();

}  // namespace content
