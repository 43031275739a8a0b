#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check the raider zone: who it has spawned and what their deaths left.
std::vector<steps::Step> SpawnerSteps();

}  // namespace content
