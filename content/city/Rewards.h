#pragma once

#include "content/city/CityBuilders.h"

namespace content {

// The city's rewarded pick-up: a floating coin by the player's start that, walked into, offers
// the video bonuses on the HUD.
void RewardBonuses(City& city);

}  // namespace content
