#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/ui/Pointer.h"

namespace ui {

// A colour field the player drags a finger across. It offers the picked colour and its hue
// colour (the same hue at full saturation and brightness), and whether a drag is under way.
class ColorPicker : public engine::Component, public PointerHandler {
 public:
  math::Color color() const { return color_; }
  math::Color hueColor() const { return hue_; }
  bool dragging() const { return dragging_; }

  // Where the finger is now; alpha is kept as given.
  void setColor(math::Color color);

  void OnPointerDown(const PointerEventData&) override { dragging_ = true; }
  void OnPointerUp(const PointerEventData&) override { dragging_ = false; }
  void OnDisable() override { dragging_ = false; }

 private:
  math::Color color_ = math::Color::white();
  math::Color hue_ = math::Color::red();
  bool dragging_ = false;
};

// The colour of `c`'s hue at full saturation and brightness; a grey has the hue of red.
math::Color HueOf(math::Color c);

}  // namespace ui
