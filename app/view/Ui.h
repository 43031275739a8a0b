#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

// The game's screen elements as the window lays them out and draws them. The engine models
// what is shown, not where; the window stacks each canvas's shown elements in hierarchy order,
// one column per canvas, on a 1280×720 screen.
namespace view {

inline constexpr float kScreenWidth = 1280, kScreenHeight = 720;
inline constexpr unsigned kButtonColour = 0xFF8C4A1E;  // ImGui's ABGR: a deep blue

struct Placed {
  engine::GameObject* object;
  float x, y, width, height;
  bool contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Every shown element with its rect, later ones on top.
std::vector<Placed> LayOut();

// Draws them with ImGui's background list, scaled to a window of that size.
void DrawUi(const std::vector<Placed>& placed, float windowWidth, float windowHeight);

// A press at a screen point: a touch control is held down until Release, a button is clicked.
void Press(const std::vector<Placed>& placed, float x, float y);
void Release();

}  // namespace view
