#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check the people in the streets, the navigation mesh and the cameras'
// culling.
std::vector<steps::Step> PedestrianSteps();

}  // namespace content
