#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/CarController.h"

class VL_PlayerManager;

// The race manager of a gameplay scene: spawns the selected car, pays the banked drift coins
// when the race is finished, pauses, and leaves through the loading scene.
class VL_GameplayManager : public engine::Component {
 public:
  static VL_GameplayManager* Instance() { return engine::Find<VL_GameplayManager>(); }

  engine::Ref<vehicle::CarController> currentPlayerCar;
  std::vector<engine::Ref<engine::GameObject>> spawnPoints;  // the first is the start
  bool offlineMode = false;
  float currentTimer = -1;  // shown by the HUD; -1 shows no timer
  // Off where the player walks and races in the car they get into (the car switch hands it over).
  bool spawnSelectedCar = true;
  // Where the player starts on foot the car stands parked, neither the player's vehicle nor
  // running, until the player gets into it.
  bool spawnParked = false;

  static inline engine::StaticEventOf<VL_PlayerManager&> OnPlayerSpawned;
  static inline engine::StaticEventOf<VL_PlayerManager&> OnRaceFinished;
  static inline engine::StaticEventOf<bool> OnRacePaused;
  static inline engine::StaticEvent OnRaceStarted;

  bool paused() const { return paused_; }

  void Awake() override;
  void Start() override;
  void FinishRace();
  void Pause();
  void Quit();
  void Restart();
  void resume();

 private:
  void spawnPlayer();

  int selectedPlayerCarIndex = 0;
  bool paused_ = false;
};

// A trigger that puts the player's car back at the start.
class VL_CheckOutOfBounds : public engine::Component {
 public:
  bool reposition = true;

  void OnTriggerEnter(physics::Collider& other) override;
};

// A prop that starts asleep, so it stays put until something hits it.
class VL_Prop : public engine::Component {
 public:
  void Start() override;
};
