#pragma once

#include <string>

#include "platform/engine/GameObject.h"

// Sound as state: which clip plays where and how loud, without producing any sound.
namespace audio {

class AudioClip : public engine::Object {
 public:
  AudioClip(std::string clipName, float seconds) : length(seconds) { name = std::move(clipName); }
  float length;
};

class AudioSource : public engine::Component {
 public:
  engine::Ref<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool ignoreListenerPause = false;
  float minDistance = 1;
  float maxDistance = 500;
  float spatialBlend = 0;  // 0 flat, 1 fully positional
  float dopplerLevel = 1;

  void Awake() override;
  void Play();
  void Stop() { playing_ = false; }
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  // A one-shot play does not stop or replace what the source is playing.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;

  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  float startedAt_ = 0;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::string lastOneShot_;
};

// The single listener: master volume and the global pause.
class AudioListener {
 public:
  static float volume();
  static void setVolume(float volume);
  static bool pause();
  static void setPause(bool paused);
};

}  // namespace audio
