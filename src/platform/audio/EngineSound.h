#pragma once

#include <vector>

#include "platform/audio/Audio.h"

// The engine-sound package: an engine's voice made from its revolutions and load, and the
// exhaust crackle source it manages for a game's crackle component.
namespace audio {

class EngineSound : public engine::Component {
 public:
  float engineCurrentRPM = 0;
  float maxRPMLimit = 7000;
  float carCurrentSpeed = 0;  // km/h
  float carMaxSpeed = 250;    // km/h
  bool gasPedalPressing = false;
  bool isShifting = false;
  bool isReversing = false;
  bool enableReverseGear = true;  // whine while reversing
  engine::Ref<AudioMixerGroup> audioMixer;
  float masterVolume = 1;
  float engineLoad = 1;  // how hard the engine sounds on the gas, 0 to 1
  float minDistance = 1, maxDistance = 250;
  float dopplerLevel = 1;
  float spatialBlend = 1;
  // Destroys the sources it no longer needs rather than pausing them.
  bool destroyAudioSources = false;
  // The rev-limiter sound and its volume by engine speed; no source means no limiter sound.
  engine::Ref<AudioSource> maxRPMSound;
  Curve maxRPMVolCurve;

  // Revolutions over the limit, 0 to 1.
  static float EngineSpeed(float rpm, float limit);
  float pitch() const;
  float loudness() const;  // before the mixer group and the listener
  Voice voice() const;
};

// What the crackle component hands to the package each frame.
struct CrackleRequest {
  std::vector<AudioClip*> clips;
  const Curve* volumeCurve = nullptr;
  AudioMixerGroup* mixer = nullptr;
  bool playDuringShifting = true;
  bool shifting = false;
  // The game asks for another burst: a silent source is set looping again for it to take over.
  bool rearm = false;
  // Audio values: the crackle's distances and the engine sound's doppler and spatial blend.
  float minDistance = 2, maxDistance = 250, dopplerLevel = 1, spatialBlend = 1;
  // Dynamic values: engine speed 0 to 1, volume factor, engine load, pitch.
  float engineSpeed = 0, masterVolume = 1, engineLoad = 1, pitch = 1;
};

// Makes the crackle source on `owner` when there is none (looping, for the game to take over)
// and keeps its clip, mixer, distances, pitch and volume up to date.
void UpdateCrackleSource(engine::GameObject& owner, engine::Ref<AudioSource>& source,
                         const CrackleRequest& request);
void DestroyCrackleSource(engine::Ref<AudioSource>& source);

}  // namespace audio
