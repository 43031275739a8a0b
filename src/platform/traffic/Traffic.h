#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"

// The traffic package's settings the game reads, and its spawner as state.
namespace traffic {

// The layer the traffic cars drive on.
inline constexpr int kTrafficCarLayer = 13;

struct Settings {
  // The engine's one, fresh after each Reset.
  static Settings& Instance();

  // Below this speed (km/h) a traffic car falling behind the player is no near miss.
  float minimumNearMissSpeed = 40;
};

// Spawns and recycles traffic around the camera it is given, out of that camera's sight.
class TrafficSpawner : public engine::Component {
 public:
  engine::Ref<render::Camera> mainCamera;
  int maxActiveVehicles = 20;  // the cap on traffic cars driving at once
};

}  // namespace traffic
