#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"

// Sound as state: which clip plays where and how loud. The headless game only records it; the
// window mixes what `Playing()` reports into real sound.
namespace audio {

class AudioClip : public engine::Object {
 public:
  AudioClip(std::string clipName, float seconds) : length(seconds) { name = std::move(clipName); }
  float length;
};

// A named output bus; sources sent to it are scaled by its volume.
class AudioMixerGroup : public engine::Object {
 public:
  explicit AudioMixerGroup(std::string groupName) { name = std::move(groupName); }
  float volume = 1.0f;
};

// A value by a normalised input, linear between its keys and flat beyond the ends.
struct Curve {
  std::vector<std::pair<float, float>> keys;  // (input, value), inputs rising
  float Evaluate(float at) const;
};

class AudioSource : public engine::Component {
 public:
  engine::Ref<AudioClip> clip;
  engine::Ref<AudioMixerGroup> outputAudioMixerGroup;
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
  // A one-shot play does not stop or replace what the source is playing; it plays at the
  // source's pitch and volume times `volumeScale` from where the source is.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;

  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  // Seconds of the clip played so far (of the current loop for a looping clip).
  float time() const;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float startedAt_ = 0;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::string lastOneShot_;
};

// Takes away what lies below the cut-off; `highpassResonanceQ` sharpens the edge.
class AudioHighPassFilter : public engine::Component {
 public:
  float cutoffFrequency = 5000;
  float highpassResonanceQ = 1;
};

class AudioLowPassFilter : public engine::Component {
 public:
  float cutoffFrequency = 5000;
};

// The single listener: master volume and the global pause.
class AudioListener {
 public:
  static float volume();
  static void setVolume(float volume);
  static bool pause();
  static void setPause(bool paused);
};

// One sound heard now. An engine sound carries its revolutions and load instead of a clip, for
// whatever synthesises it.
struct Voice {
  std::uintptr_t id = 0;  // the same while the same sound goes on
  std::string clip;
  float length = 0;  // the clip's, in seconds
  float volume = 1;  // source, mixer group and listener volume together
  float pitch = 1;
  math::Vector3 position;
  float spatialBlend = 0;
  float minDistance = 1, maxDistance = 500;
  bool loop = false;
  float time = 0;                   // seconds into the clip
  float highPass = 0, lowPass = 0;  // cut-offs in Hz, 0 for none
  bool engine = false;
  float rpm = 0, rpmLimit = 1, load = 0;
};

// Sound's own random draws (pitches, clips, crackles), apart from the game's: how a sound varies
// never changes what the game draws next. Reseeded by every engine reset.
float RandomValue();                    // in [0, 1)
int RandomRange(int first, int after);  // in [first, after); `first` when the range is empty

// Every sound audible now: playing sources, one-shots still sounding and enabled engine sounds.
// Nothing while the listener is paused, except sources that ignore the pause.
std::vector<Voice> Playing();

}  // namespace audio
