#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

// The game's screen elements as the window lays them out and draws them. Elements the content
// placed sit where their Rect says, on each canvas scaled to the window; the rest are stacked in
// hierarchy order inside the nearest placed element above them, or in columns on the screen.
namespace view {

inline constexpr unsigned kButtonColour = 0xFF8C4A1E;  // ImGui's ABGR: a deep blue
inline constexpr unsigned kHeldColour = 0xFF5A3A24;    // a button held down, or not interactable
inline constexpr unsigned kCaptionColour = 0xFFFFFFFF;

struct Placed {
  engine::GameObject* object;
  ui::Area area;  // in window pixels
  float alpha = 1;
  bool modal = false;
};

// Every shown element with its rect on a window of that size, later ones on top.
std::vector<Placed> LayOut(float windowWidth, float windowHeight);

// What a button says: its caption, else the text of the shown label under it, else nothing.
std::string CaptionOf(const engine::GameObject& button);

// Draws them with ImGui's background list.
void DrawUi(const std::vector<Placed>& placed);

// A press at a window point by a finger (the mouse is finger 0): a touch control is held down
// until that finger lifts, a button is clicked. A shown panel takes the presses behind it.
void Press(const std::vector<Placed>& placed, float x, float y, long long finger);
void Release(long long finger);

}  // namespace view
