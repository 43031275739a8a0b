/*
 * Tracks playback as flags and a start time, and works out on request whether a source still
 * plays. All sources share one listener state, whose pause silences those that don't ignore it; a
 * reset restores its defaults.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace audio {
namespace {

struct ListenerState {
  float volume = 1.0f;
  bool paused = false;
};

ListenerState& listener() {
  static ListenerState s;
  return s;
}

const engine::ResetHook reset([] { listener() = ListenerState{}; });

}  // namespace

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  startedAt_ = engine::Time::unscaledTime();
  ++playCount_;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float /*volumeScale*/) {
  if (!oneShot) return;
  ++oneShotCount_;
  lastOneShot_ = oneShot->name;
}

// Nothing marks the end of a clip: a 2 second clip started at 10 stops counting as playing at 12,
// in unscaled time. A looping source, or one without a clip, plays until stopped.
bool AudioSource::isPlaying() const {
  if (!playing_ || paused_ || (listener().paused && !ignoreListenerPause)) return false;
  if (loop || !clip) return true;
  return engine::Time::unscaledTime() - startedAt_ < clip->length;
}

float AudioListener::volume() { return listener().volume; }
void AudioListener::setVolume(float v) { listener().volume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return listener().paused; }
void AudioListener::setPause(bool paused) { listener().paused = paused; }

}  // namespace audio
