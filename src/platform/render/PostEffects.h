#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"

// Camera post-effect filters as state: enabled means the effect is on the picture.
namespace render {

// Wobbles the picture as if seen through water.
class WaterDistortionFilter : public engine::Component {
 public:
  float strength = 1;
};

// Clamps every pixel's colour between two colours (the murky tint under water).
class ColorClampFilter : public engine::Component {
 public:
  math::Color low = math::Color::black();
  math::Color high = math::Color::white();
};

}  // namespace render
