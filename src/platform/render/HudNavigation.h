#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"

// The HUD navigation package as state: the markers and compass it would draw are placed from a
// player camera and measured from a player object.
namespace render {

class HudNavigationSystem : public engine::Component {
 public:
  engine::Ref<Camera> PlayerCamera;
  engine::Ref<engine::GameObject> PlayerController;
};

}  // namespace render
