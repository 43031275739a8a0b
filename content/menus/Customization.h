#pragma once

#include <string>
#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// A selectable character's body with its dress: the body colour, tyres at two wheel positions,
// spoilers and decals, shown as stored. The same model is dressed in the menus and walks the city.
engine::GameObject* CharacterModel(const std::string& name, int playerID,
                                   engine::GameObject* parent);
// The character selection's customization panel and the button that opens it.
void CustomizationPanel(engine::GameObject* canvas);
// The showroom's paint booth: a car body painted from two colour pickers.
void PaintBooth(engine::GameObject* canvas);

std::vector<steps::Step> CustomizationSteps();

}  // namespace content
