#pragma once

namespace content {

// Scenario steps that drive and check the adverts.
void RegisterAdsSteps();

}  // namespace content
