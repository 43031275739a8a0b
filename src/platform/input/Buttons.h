#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/math/Vector.h"

// Named buttons (keys, pads) and the primary pointer as the player works them. A press made
// between frames counts as going down during the next frame only.
namespace input {

class Buttons {
 public:
  static void Press(std::string name);
  static bool GetButtonDown(std::string_view name);
  // A key or pad button held from `down` until it is let go; going down is also a press.
  static void Hold(const std::string& name, bool down);
  static bool IsHeld(std::string_view name);
  static bool AnyHeld();

  // Every press, as it is made.
  static inline engine::StaticEventOf<const std::string&> onPress;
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
