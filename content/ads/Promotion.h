#pragma once

#include <map>
#include <string>

#include "platform/engine/GameObject.h"

namespace content {

// The remote version check with its update dialog and the cross-promotion manager, made by the
// splash and kept across scenes.
void BuildOnlineServices();
// The promotion buttons of a menu, one per promoted app.
void BuildPromotionButtons(engine::GameObject* parent);
// What the game's web addresses answer, by path: the built-in catalogue, and what a test server
// serves.
const std::map<std::string, std::string>& PromotionCatalogue();
// Scenario steps that check the remote values, the dialog and the promotion buttons.
void RegisterPromotionSteps();

}  // namespace content
