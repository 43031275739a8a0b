#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"

namespace render {

// A lamp as state: its colour, reach and how brightly it shines (0 dark, 1 full).
class Light : public engine::Component {
 public:
  math::Color color = math::Color::white();
  float range = 10;  // metres
  float intensity = 0;
};

}  // namespace render
