#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"

namespace render {

// A particle emitter as state: the colour new particles start with.
class ParticleSystem : public engine::Component {
 public:
  math::Color startColor = math::Color::white();
};

}  // namespace render
