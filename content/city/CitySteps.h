#pragma once

namespace content {

// Steps for the player on foot and for where things are in the city.
void RegisterCitySteps();

}  // namespace content
