#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"

// Pointer events as a finger or cursor makes them, for controls that react to more than a click.
namespace ui {

// Which finger (or the mouse, 0) and where on the screen, in pixels.
struct PointerEventData {
  int pointerId = 0;
  math::Vector2 position;
};

// Implemented by the components that want pointer events; override what you use.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
};

// Calls what the scene bound to a press and to a release, for a button that acts while held.
class EventTrigger : public engine::Component, public PointerHandler {
 public:
  std::function<void()> pointerDown;
  std::function<void()> pointerUp;

  void OnPointerDown(const PointerEventData&) override {
    if (pointerDown) pointerDown();
  }
  void OnPointerUp(const PointerEventData&) override {
    if (pointerUp) pointerUp();
  }
};

// Each delivers the event to every enabled handler on `target`; a hidden object gets nothing.
// Returns whether any handler received it.
bool PointerDown(engine::GameObject& target, const PointerEventData& event = {});
bool PointerUp(engine::GameObject& target, const PointerEventData& event = {});
bool PointerEnter(engine::GameObject& target);
bool PointerExit(engine::GameObject& target);

}  // namespace ui
