#pragma once

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/CarController.h"

// Falling into water: the marker of the player's car, the water trigger that fails the level
// and the trigger on a car that throws the driver out when the car goes under.

// Marks the car the player drives (together with layer 21).
class waterEffect : public engine::Component {
 public:
  static constexpr int kPlayerCarLayer = 21;

  engine::Ref<vehicle::Audio> _CarAudio;
  engine::Ref<vehicle::CarController> _CarController;

  // The player's car is recognised by both signs.
  static bool IsPlayerCar(const engine::GameObject& object) {
    return object.layer == kPlayerCarLayer && object.GetComponent<waterEffect>();
  }
};

// A trigger over water: a car or the walking character that falls in fails the level.
class failedLevel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> failedPanel;
  engine::Ref<audio::AudioSource> waterSound;

  void OnTriggerEnter(physics::Collider& other) override;

 private:
  void startFailure();
  engine::Sequence DelayedFailure();

  bool oneTime = false;
  engine::Ref<engine::GameObject> collisionObj;
};

// On a car's entry trigger: water makes the driver get out, and the car is gone 10 s later.
class controllerCollision : public engine::Component {
 public:
  engine::Ref<engine::GameObject> carEngineEnabled;  // the car's marker

  void OnTriggerEnter(physics::Collider& other) override;
};
