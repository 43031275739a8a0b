#pragma once

#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"

// Makes configured audio sources, each on an object of its own under the "All Audio Sources"
// container of the object it belongs to.
class VL_CreateAudioSource {
 public:
  static audio::AudioSource* NewAudioSource(engine::GameObject& go, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            audio::AudioClip* audioClip, bool loop, bool playNow,
                                            bool destroyAfterFinished);
};
