#pragma once

#include "platform/engine/GameObject.h"

// Pointer events as a finger or cursor makes them, for controls that react to more than a click.
namespace ui {

// Implemented by the components that want pointer events; override what you use.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
};

// Each delivers the event to every enabled handler on `target`; a hidden object gets nothing.
// Returns whether any handler received it.
bool PointerDown(engine::GameObject& target);
bool PointerUp(engine::GameObject& target);
bool PointerEnter(engine::GameObject& target);
bool PointerExit(engine::GameObject& target);

}  // namespace ui
