#pragma once

#include <vector>

#include "content/steps/Steps.h"

namespace content {

// The scenario steps that check a delivered car and the special-car offer.
std::vector<steps::Step> CarDeliverySteps();

}  // namespace content
