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
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Drivetrain.h"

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
  static inline engine::StaticEventOf<int, int> OnNearMiss;

  std::uint32_t trafficCarsLayer = 0;

  void Awake() override;
  void FixedUpdate() override;

  float score() const { return score_; }
  int nearMisses() const { return nearMisses_; }

 private:
  void check(Side side, math::Vector3 direction, float length);

  engine::Ref<vehicle::CarController> controller;
  engine::Ref<physics::Rigidbody> body;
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

// Switches a car between its normal tuning and a drift tuning. The normal values are read when
// the component is enabled, except while the drift values are applied: an enable in drift mode
// keeps the normal values read before, so garage upgrades come back with normalMode(). It follows
// its own car's behaviour switch: drift handling brings the drift values, normal handling the
// normal ones.
class DriftModeValues : public engine::Component {
 public:
  // One setting: the drift value and the normal value saved at the last enable.
  struct Tuned {
    float drift = 0;
    float saved = 0;
  };
  struct EngineValues {
    engine::Ref<vehicle::Engine> component;
    Tuned MinimumRPM, MaximumRPM, MaximumTorqueAtRPM, Inertia, Friction, MaximumTorqueAsNM;
  };
  struct ClutchValues {
    engine::Ref<vehicle::Clutch> component;
    Tuned Inertia;
  };
  struct GearBoxValues {
    engine::Ref<vehicle::Gearbox> component;
    Tuned ShiftUpRPM, ShiftDownRPM;
  };
  struct DifferentialValues {
    engine::Ref<vehicle::Differential> component;
    Tuned FinalDriveRatio;
  };
  struct FrontAxle {
    engine::Ref<vehicle::Axle> component;
    Tuned MaximumSteerAngle;
  };
  struct RearAxle {
    engine::Ref<vehicle::Axle> component;
    Tuned AntiRollForce;
  };

  EngineValues engineValues;
  ClutchValues clutchValues;
  GearBoxValues gearBoxValues;
  DifferentialValues differentialValues;
  FrontAxle frontAxle;
  RearAxle rearAxle;

  // Records left without a component take the car's own (front axle first, rear axle second).
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void driftMode();
  void normalMode();

  bool driftApplied() const { return inDrift; }

 private:
  // Calls `f(setting, tuned)` for each of the twelve settings whose component is set.
  template <class F>
  void eachSetting(F f);
  void saveNormal();
  void behaviorChanged(vehicle::CarController& car);

  engine::Ref<vehicle::CarController> car;
  bool inDrift = false;
};
