#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"

// The minimap as state: which camera the map shows and which objects carry an icon on it.
namespace render {

// An icon on the map that follows its object.
class MinimapItem : public engine::Component {
 public:
  std::string icon;
};

// Draws the map from the camera it is given.
class MinimapRenderer : public engine::Component {
 public:
  engine::Ref<Camera> cameraToShow;
};

// The object the map is centred on.
class MinimapPlayer : public engine::Component {};

// The map's controller: whom it centres on and the item that shows the player's field of view.
class MinimapController : public engine::Component {
 public:
  engine::Ref<MinimapPlayer> player;
  engine::Ref<MinimapItem> fieldOfViewItem;
};

}  // namespace render
