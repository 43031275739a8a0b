#pragma once

#include "platform/engine/GameObject.h"

namespace render {

// A camera as state: what it would draw, without drawing. The component's enabled flag says
// whether it renders.
class Camera : public engine::Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
};

}  // namespace render
