#pragma once

#include <string>

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/DriftScoring.h"

// Getting into a parked car and out again.

// The marker of a car: where the driver stands after getting out, and the driveable template.
class carEngineEnable : public engine::Component, public CarExitPoint {
 public:
  engine::Ref<engine::GameObject> playerPosition;
  engine::Ref<vehicle::CarController> motxCarEngine;

  engine::GameObject* exitPoint() const override { return playerPosition.get(); }
};

// The vehicle camera the scene's GameManager names; null without one.
vehicle::VehicleCamera* PlayerCarCamera();

// Runs the delayed button swaps after getting in and out; one per scene. Only the latest swap
// runs: getting back in while the exit swap waits must not put the player on foot afterwards.
class coroutineManager : public engine::Component {
 public:
  static inline engine::Registered<coroutineManager> instance;

  void getIn(const std::string& controllerName);
  void getOut(const std::string& controllerName);

 private:
  engine::Sequence DelayedIn(std::string controllerName, int ticket);
  engine::Sequence DelayedOut(std::string controllerName, int ticket);

  int latest_ = 0;  // the ticket of the swap last started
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

  // Does nothing while a copy is already driven (or about to be left): a second press must not
  // make a second car.
  void getInBtn();
  void getOutBtn() override;
  void getOut();
  // Calls off a get-out still braking: the player stays at the wheel with the car's own drag.
  void stayInCar();
  // Points everything that follows the player's car at `copy`; also used when a car is exchanged.
  void handOver(vehicle::CarController& copy);

 private:
  engine::GameObject* markerOf(const engine::GameObject& entryTrigger) const;

  float dragBeforeLeaving_ = 0;      // the copy's drag before the get-out's brake phase
  VL_PlayerManager::Banked banked_;  // from the car last got out of, for the next one
};

// The end of the entry fade: bound in the scene.
class fadeHandler : public engine::Component {
 public:
  void deactiverFading();
};
