#pragma once

#include "platform/engine/GameObject.h"

// Per-car settings that sit on a car model: its camera distance and its body detail.

// While enabled, the vehicle camera keeps its distance and height for this car.
class MOTXCaemraFar : public engine::Component {
 public:
  float distanceToVehicale = 5.8f;
  float heightToVehicale = 1.4f;

  void OnEnable() override;
  void OnDisable() override;
};

// The detailed body only on devices with more than 4 GB of memory.
class BodyActivate : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bodyHigh;
  engine::Ref<engine::GameObject> bodyLow;

  void Start() override;
};
