#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/HudNavigation.h"
#include "platform/render/Minimap.h"
#include "platform/traffic/Traffic.h"
#include "platform/ui/Pointer.h"

// The small components mission objects use besides the checkpoint marker.

// Points the HUD navigation, the minimap and the traffic spawner at the player and camera of
// the control set it belongs to, whenever that set is switched on.
class MapItem : public engine::Component {
 public:
  engine::Ref<render::MinimapItem> FirstDis;  // the player's field-of-view item on the map
  engine::Ref<render::MinimapPlayer> PlayerScript;
  engine::Ref<render::MinimapController> gameController;
  engine::Ref<traffic::TrafficSpawner> cam;
  engine::Ref<render::Camera> newCam;  // the camera now in use
  engine::Ref<render::HudNavigationSystem> getData;
  engine::Ref<render::Camera> _Cam;  // the HUD's player camera
  engine::Ref<engine::GameObject> _Player;

  void OnEnable() override { retarget(); }
  void Start() override { retarget(); }

 private:
  void retarget();
};

// A touch area with a pointer graphic that shows where the finger is down.
class PointerNode : public engine::Component, public ui::PointerHandler {
 public:
  engine::Ref<engine::GameObject> touchPointer;  // optional

  int currentPointerID = 0;
  bool isPressed = false;
  math::Vector2 touchDirection;
  math::Vector2 previoustouchPosition;

  void Start() override;
  void OnPointerDown(const ui::PointerEventData& event) override;
  void OnPointerUp(const ui::PointerEventData& event) override;

 private:
  void placePointer(math::Vector2 at, bool shown);
};

// A road hazard: the player running into it wears down the wear bar of what it drives.
class OnTrigerWithPlayer : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override;

  int hits() const { return hits_; }  // how often the player has run into it

 private:
  int hits_ = 0;
};
