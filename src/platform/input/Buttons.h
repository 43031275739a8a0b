#pragma once

#include <string>
#include <string_view>

#include "platform/math/Vector.h"

// Named buttons (keys, pads) and the primary pointer as the player works them. A press made
// between frames counts as going down during the next frame only.
namespace input {

class Buttons {
 public:
  static void Press(std::string name);
  static bool GetButtonDown(std::string_view name);
};

class PrimaryPointer {
 public:
  // Screen pixels from the bottom left.
  static math::Vector2 position();
  static void MoveTo(math::Vector2 at);
  // Moves there and goes down.
  static void Press(math::Vector2 at);
  static bool GetDown();
};

}  // namespace input
