#pragma once

#include "platform/engine/GameObject.h"

namespace content {

// The main menu's rewards: the daily calendar over `menuRoot` and the fortune wheel inside the
// spin-and-win panel `wheelPanel`.
void BuildRewardMenus(engine::GameObject* menuRoot, engine::GameObject* wheelPanel);

}  // namespace content
