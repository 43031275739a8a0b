#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// A checkpoint marker: small and low when the target is near, large and raised when it is far,
// and turned toward the target every two seconds.
class CheckpointScaler : public engine::Component {
 public:
  static constexpr float kFacingEvery = 2;

  engine::Ref<engine::GameObject> target;
  float minDistance = 1;
  float maxDistance = 10;
  float minScale = 0.5f;
  float maxScale = 2;
  float minYPosition = 0;
  float maxYPosition = 5;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // How far the target is between the near and far distances, 0 to 1.
  float nearness() const;

 private:
  void faceTarget();
};
