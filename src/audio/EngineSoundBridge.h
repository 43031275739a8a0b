#pragma once

#include <string>
#include <vector>

#include "platform/audio/EngineSound.h"
#include "platform/engine/Sequence.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"

// Feeds a car's engine to the engine sounds of its rig (child 0 outside, child 1 inside the car)
// and swaps them with the camera's view.
class MOTX_RES2 : public engine::Component {
 public:
  std::vector<engine::Ref<audio::EngineSound>> engineSounds;
  engine::Ref<vehicle::CarController> carController;
  engine::Ref<vehicle::VehicleCamera> vehicleCamera;
  float gasPedalSensity = 0.01f;
  int currentActivePrefab = 2;  // 0 exterior, 1 interior, 2 not chosen yet
  std::string motxpCameraName = "MOTX_Camera";

  static constexpr int kFirstPersonView = vehicle::VehicleCamera::kFirstPerson;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void feed(audio::EngineSound& sound, const vehicle::CarController& car) const;
  void show(int chosen);
};

// Exhaust crackles after the pedal is let go and at the rev limiter, on a source the
// engine-sound package keeps beside the engine sound above it.
class MufflerCrackleRandom : public engine::Component {
 public:
  float masterVolume = 1;
  bool playDuringShifting = true;
  bool playWithRevLimiter = true;
  engine::Ref<audio::AudioMixerGroup> audioMixer;  // the engine sound's group when unset
  float pitchMultiplier = 1;
  float playTime = 2;
  float startDelay = 0.5f;
  bool isDelayRandom = false;
  float minDelayValue = 0.25f, maxDelayValue = 1;
  float minDistance = 2, maxDistance = 250;
  bool randomlyNotPlaying = false;
  std::vector<engine::Ref<audio::AudioClip>> crackleClip;
  audio::Curve crackleVolCurve;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  int oneShotState() const { return oneShot_; }
  audio::AudioSource* crackleSource() const { return source_.get(); }

 private:
  audio::CrackleRequest request() const;
  void rebuildTimings();
  void playRandomClip();
  engine::Sequence crackle();

  engine::Ref<audio::EngineSound> engineSound_;
  engine::Ref<audio::AudioSource> source_;
  float engineSpeed_ = 0;
  bool gas_ = false, shifting_ = false;
  int oneShot_ = 0;  // 0 idle, 1 armed, 2 fire
  int draw_ = -1;    // this burst's random draw, -1 before it is drawn
  bool crackling_ = false;
  float builtPlayTime_ = -1, builtStartDelay_ = -1;
  float wait_ = 0;
  float delay_ = -1;  // -1 until a start delay is built: then the burst waits one frame
};
