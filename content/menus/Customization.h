#pragma once

#include <string>
#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"

namespace content {

// The selectable characters, by stored index, with how each is unlocked and its own colour.
// Rico and Mae come with the game; Jonas is unlocked by a video; Ines shows a coin price.
struct Character {
  const char* name;
  int playerID;
  bool video;
  bool coins;
  int price;
  math::Color colour;
};
inline constexpr Character kCharacters[] = {{"Rico", 0, false, false, 0, {0.9f, 0.6f, 0.2f, 1}},
                                            {"Mae", 1, false, false, 0, {0.3f, 0.7f, 0.9f, 1}},
                                            {"Jonas", 2, true, false, 0, {0.4f, 0.8f, 0.4f, 1}},
                                            {"Ines", 3, false, true, 3000, {0.8f, 0.3f, 0.6f, 1}}};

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
