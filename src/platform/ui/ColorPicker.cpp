#include "platform/ui/ColorPicker.h"

#include <algorithm>

namespace ui {

math::Color HueOf(math::Color c) {
  float high = std::max({c.r, c.g, c.b});
  float low = std::min({c.r, c.g, c.b});
  if (high - low <= 0) return math::Color::red();
  // Stretching the channels to span 0..1 keeps the hue and drops the grey mixed in.
  auto stretch = [&](float v) { return (v - low) / (high - low); };
  return {stretch(c.r), stretch(c.g), stretch(c.b), 1};
}

void ColorPicker::setColor(math::Color color) {
  color_ = color;
  hue_ = HueOf(color);
}

}  // namespace ui
