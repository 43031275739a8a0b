#pragma once

#include "platform/engine/GameObject.h"

// A sparkle where the player touches the screen, while the game runs; each lasts kLifetime
// seconds of game time.
class TouchParticleManager : public engine::Component {
 public:
  static constexpr float kLifetime = 3;
  static constexpr float kDepth = 10;  // metres in front of the camera

  engine::Ref<engine::GameObject> particlePrefab;

  void Update() override;
};

// Keeps a world-space label facing the player: it turns as the main camera turns.
class VL_TextToCameraRotation : public engine::Component {
 public:
  void Update() override;
};
