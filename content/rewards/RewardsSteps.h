#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// Scenario steps for the calendar and the wheel.
std::vector<steps::Step> RewardSteps();

}  // namespace content
