#pragma once

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"

// Makes configured audio sources, each on an object of its own under the "All Audio Sources"
// container of the object it belongs to. Both distances 0 make a flat source, heard the same
// everywhere; anything else a positional one.
class VL_CreateAudioSource {
 public:
  static audio::AudioSource* NewAudioSource(engine::GameObject& go, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            audio::AudioClip* audioClip, bool loop, bool playNow,
                                            bool destroyAfterFinished);
  static audio::AudioSource* NewAudioSource(audio::AudioMixerGroup* audioMixer,
                                            engine::GameObject& go, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            audio::AudioClip* audioClip, bool loop, bool playNow,
                                            bool destroyAfterFinished);
  // Both do nothing without a source.
  static void NewHighPassFilter(audio::AudioSource* source, float freq, float level);
  static void NewLowPassFilter(audio::AudioSource* source, float freq);
};

// Plays one of its clips at a random pitch, for sounds that should not repeat exactly.
class VL_PlaySound : public engine::Component {
 public:
  engine::Ref<audio::AudioSource> audioSource;
  std::vector<engine::Ref<audio::AudioClip>> sounds;
  math::Vector2 pitchRange{0.9f, 1.1f};
  float volume = 1;

  void Awake() override;
  void PlayCurrentSound();
};
