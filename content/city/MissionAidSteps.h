#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// Steps that check the aids missions and spots use: the car's drift trim, the map re-targeting,
// the touch area and the road hazard.
std::vector<steps::Step> MissionAidSteps();

}  // namespace content
