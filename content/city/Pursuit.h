#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check spike strips, burst tyres, the guns and the arrest.
std::vector<steps::Step> PursuitSteps();
// The scenario steps that check emergency lights.
std::vector<steps::Step> SirenSteps();

}  // namespace content
