#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check the street race and the dog.
std::vector<steps::Step> SideActivitySteps();

}  // namespace content
