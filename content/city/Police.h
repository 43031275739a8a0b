#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check the wanted level, the police units and the wear bar.
std::vector<steps::Step> PoliceSteps();

}  // namespace content
