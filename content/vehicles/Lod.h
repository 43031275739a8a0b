#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// Steps that read a named car's level of detail and which of its parts run.
std::vector<steps::Step> LodSteps();

}  // namespace content
