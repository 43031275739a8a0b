#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"

// The in-car aids of the player's car.

// Scores a near miss when a traffic car that was beside the player's car stops being beside it
// while the player is fast enough. One short ray a side every physics step.
class NearMissDetector : public engine::Component {
 public:
  static constexpr float kLeftRay = 8;
  static constexpr float kRightRay = 2;
  static constexpr float kScorePerMiss = 100;
  enum Side { Left = 0, Right = 1 };

  // The score so far and the side, for score displays.
  static inline engine::EventOf<int, int> OnNearMiss;

  std::uint32_t trafficCarsLayer = 0;

  void Awake() override;
  void FixedUpdate() override;

  float score() const { return score_; }
  int nearMisses() const { return nearMisses_; }

 private:
  void check(Side side, math::Vector3 direction, float length);

  engine::Ref<vehicle::CarController> controller;
  std::string beside[2];  // the traffic car on each side, by name
  float score_ = 0;
  int nearMisses_ = 0;
};

// The spring jump button: five jumps, then an interstitial refills the counter. Also owns the
// rocket push, whose button nothing shows yet.
class SpringJumper : public engine::Component {
 public:
  engine::Ref<ui::Button> springJumpButton;
  engine::Ref<ui::Text> jumpCounterText;
  engine::Ref<ui::Button> rocketButton;
  int maxJumpsBeforeAd = 5;
  float jumpForce = 500;
  engine::Ref<engine::GameObject> jumpEffect;  // particle template
  engine::Ref<audio::AudioClip> jumpSound;
  float cooldownDuration = 3;  // scaled seconds
  float rocketAccelerationMultiplier = 50;
  engine::Ref<DashboardButton> rocketEffect;
  engine::Ref<engine::GameObject> rocketEffectparticals;
  engine::Ref<vehicle::CarController> carController;  // the player's car, handed over on entry

  void Start() override;
  void OnDestroy() override;

  void jump();
  void rocket();
  void DisplayAd();
  void RocketEffectDeactivate();

  int jumps() const { return jumpCount; }

 private:
  physics::Rigidbody* body() const;
  void refreshCounter();
  void setJumpInteractable(bool interactable);

  int jumpCount = 0;
  engine::Ref<audio::AudioSource> audio;
  std::vector<engine::Ref<engine::GameObject>> effects;  // the jump bursts this jumper made
};
