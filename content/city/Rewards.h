#pragma once

#include "platform/engine/GameObject.h"

namespace content {

// The city's rewarded pick-up: a floating coin by the player's start that, walked into, offers
// the video bonuses on `hud`.
void RewardBonuses(engine::GameObject* city, engine::GameObject* hud, engine::GameObject* player);

}  // namespace content
