#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// Steps that read what the challenge spots and the in-car aids change.
std::vector<steps::Step> SpotSteps();

}  // namespace content
