#pragma once

#include <string>
#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/CarController.h"

// Getting into a parked car and out again, and the small components around the player and cars.

// The marker of a car: where the driver stands after getting out, and the driveable template.
class carEngineEnable : public engine::Component, public CarExitPoint {
 public:
  engine::Ref<engine::GameObject> playerPosition;
  engine::Ref<vehicle::CarController> motxCarEngine;

  engine::GameObject* exitPoint() const override { return playerPosition.get(); }
};

// Runs the delayed button swaps after getting in and out; one per scene.
class coroutineManager : public engine::Component {
 public:
  static inline engine::Ref<coroutineManager> instance;

  void Start() override { instance = this; }
  void getIn(const std::string& controllerName);
  void getOut(const std::string& controllerName);

 private:
  engine::Sequence DelayedIn(std::string controllerName);
  engine::Sequence DelayedOut(std::string controllerName);
};

// On the walking character: shows the enter button near a parked car, swaps the parked car for
// a driveable copy and back, and switches the control sets.
class controllerDetection : public engine::Component, public CarSwitcher {
 public:
  std::string controllerName;                  // kind of the object last approached
  engine::Ref<engine::GameObject> controller;  // the entry trigger last approached
  engine::Ref<engine::GameObject> obj1;        // the driveable copy; empty on foot

  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;

  void getInBtn();
  void getOutBtn() override;
  void getOut();

 private:
  engine::GameObject* markerOf(const engine::GameObject& entryTrigger) const;
  void handOver(vehicle::CarController& copy);
};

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

// Turns on the spot to face the player's car while it is near.
class playerLook : public engine::Component {
 public:
  engine::Ref<engine::GameObject> playerObject;
  float stoppingDistance = 0;
  bool distance1 = false;
  float distanceThreshold = 0;
  engine::Ref<controllerDetection> getPlayer;

  void Update() override;
};

// Knocks tagged bodies away on contact and removes them a little later.
class AddRig : public engine::Component {
 public:
  std::vector<std::string> targetTags;
  float hitForce = 0;
  float DestryTimer = 0;

  bool IsTargetTag(const std::string& tag) const;
  void OnCollisionEnter(physics::Collision& collision) override;
  void OnTriggerEnter(physics::Collider& other) override;

 private:
  void hit(engine::GameObject& other);
};

// Destroys its object once `count` seconds have run out after `countStart` is raised.
class checkActive : public engine::Component {
 public:
  bool countStart = false;
  float count = 0;

  void Update() override;
};

// Hides its object 2 s after each time it is shown.
class enableFalse : public engine::Component {
 public:
  void OnEnable() override;

 private:
  engine::Sequence HideLater();
};

// The end of the entry fade: bound in the scene.
class fadeHandler : public engine::Component {
 public:
  void deactiverFading();
};
