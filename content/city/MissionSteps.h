#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// Steps that answer the offer dialog and read the challenge tallies.
std::vector<steps::Step> MissionSteps();

}  // namespace content
