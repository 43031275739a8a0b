#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

// A button that pays a fixed coin bonus once a rewarded video has been watched.
class GetReward : public engine::Component {
 public:
  int Reward = 5000;
  engine::Ref<engine::GameObject> particle;  // coin-burst template
  engine::Ref<engine::GameObject> parentObject;

  void GetRew();
  void GiveRew();
};

// The double-reward button of a result panel: a fixed 1000 after a rewarded video.
class RewadVideo : public engine::Component {
 public:
  void doubleRewardBtn();
  void doubleTheReward();
};

// An item unlocked for good by one rewarded video; later presses unlock it at once.
class rewardVideo : public engine::Component {
 public:
  std::function<void()> rewardFunction;
  std::string ID = "unlockAllGuns";
  int itemNum = 0;
  engine::Ref<engine::GameObject> locked;

  static constexpr int kUnlocked = 5;

  void OnEnable() override;
  void watchVideo();
  void showAD();
  std::string key() const { return ID + std::to_string(itemNum); }
};

// A panel that hides other screen objects while it shows.
class doubleCoinReward : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> allObjects;

  void OnEnable() override;
  void OnDisable() override;
};

// Hides a pick-up's look while a target stands in its trigger. The trigger itself stays live,
// so leaving shows the look again.
class RewardedCoins : public engine::Component {
 public:
  std::vector<std::string> targetTags = {"Player"};

  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;
  bool CheckTarget(const physics::Collider& other) const;

 private:
  void showLook(bool shown);
};

// Turns and bobs a coin about its start position.
class FloatingCoin : public engine::Component {
 public:
  float rotationSpeed = 100;  // degrees a second
  float floatSpeed = 0.5f;
  float floatHeight = 0.5f;

  void Start() override;
  void Update() override;

 private:
  math::Vector3 start_;
};

// A marker that turns to face the player every `updateInterval` seconds, unless the player is
// inside its trigger.
class RotateItself : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  float updateInterval = 2;

  void Start() override;
  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;
  bool playerTriggered() const { return player_Triggered; }

 private:
  void face();
  bool player_Triggered = false;
};
