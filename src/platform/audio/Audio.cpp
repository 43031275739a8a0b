/*
 * Keeps sound as start times and settings, and works out on demand what can be heard. Sources hold
 * their own play state, while one-shots go into a shared list with a snapshot of their source's
 * settings. Playing() turns both, along with the running engines, into voices and drops finished
 * one-shots as it goes. Start times are unscaled, so slowing game time does not stretch a clip.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/audio/EngineSound.h"
#include "platform/engine/Engine.h"

namespace audio {
namespace {

struct OneShot {
  std::uintptr_t id;
  Voice voice;
  float startedAt;
  float length;  // in real seconds, after the pitch
};

struct ListenerState {
  float volume = 1.0f;
  bool paused = false;
  std::uintptr_t nextOneShot = 1;
  std::vector<OneShot> oneShots;
};

ListenerState& listener() {
  static ListenerState s;
  return s;
}

constexpr unsigned kSoundSeed = 8021;

std::mt19937& soundRandom() {
  static std::mt19937 g{kSoundSeed};
  return g;
}

const engine::ResetHook reset([] {
  listener() = ListenerState{};
  soundRandom().seed(kSoundSeed);
});

float groupVolume(const AudioSource& s) {
  return s.outputAudioMixerGroup ? s.outputAudioMixerGroup->volume : 1.0f;
}

Voice voiceOf(const AudioSource& s) {
  Voice v;
  v.id = reinterpret_cast<std::uintptr_t>(&s);
  v.volume = s.volume * groupVolume(s) * listener().volume;
  v.pitch = s.pitch;
  v.position = s.transform().position();
  v.spatialBlend = s.spatialBlend;
  v.minDistance = s.minDistance;
  v.maxDistance = s.maxDistance;
  v.loop = s.loop;
  if (auto* f = s.GetComponent<AudioHighPassFilter>(); f && f->enabled()) {
    v.highPass = f->cutoffFrequency;
  }
  if (auto* f = s.GetComponent<AudioLowPassFilter>(); f && f->enabled()) {
    v.lowPass = f->cutoffFrequency;
  }
  return v;
}

}  // namespace

// An empty curve gives 0. With keys (0, 1) and (1, 3), an input of 0.25 gives 1 + 2 * 0.25 = 1.5.
// Where two keys share an input, the earlier one's value is returned at that input.
float Curve::Evaluate(float at) const {
  if (keys.empty()) return 0;
  if (at <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const auto [x1, y1] = keys[i];
    if (at > x1) continue;
    const auto [x0, y0] = keys[i - 1];
    return x1 > x0 ? y0 + (y1 - y0) * (at - x0) / (x1 - x0) : y1;
  }
  return keys.back().second;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  startedAt_ = engine::Time::unscaledTime();
  ++playCount_;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  ++oneShotCount_;
  lastOneShot_ = oneShot->name;
  Voice v = voiceOf(*this);
  v.clip = oneShot->name;
  v.length = oneShot->length;
  // Replaces the volume from voiceOf to leave the listener's out: Playing() multiplies that in on
  // each call, so a master volume change reaches one-shots already sounding and is not applied
  // twice.
  v.volume = volume * volumeScale * groupVolume(*this);
  v.loop = false;
  ListenerState& l = listener();
  // The counter yields 3, 5, 7 and so on, while alignment keeps source addresses even.
  v.id = l.nextOneShot++ << 1 | 1;  // odd: never a source's address
  // A 2 s clip at pitch 0.5 sounds for 4 s; the 0.01 floor keeps a pitch of 0 from dividing by
  // zero.
  const float length = oneShot->length / std::max(std::abs(pitch), 0.01f);
  l.oneShots.push_back({v.id, std::move(v), engine::Time::unscaledTime(), length});
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_ || (listener().paused && !ignoreListenerPause)) return false;
  if (loop || !clip) return true;
  return engine::Time::unscaledTime() - startedAt_ < clip->length;
}

float AudioSource::time() const {
  const float t = (engine::Time::unscaledTime() - startedAt_) * std::abs(pitch);
  // A looping 3 s clip at pitch 1.5 has advanced 7.5 s after 5 s, which wraps to 1.5 s.
  return clip && loop && clip->length > 0 ? std::fmod(t, clip->length) : t;
}

float RandomValue() { return std::uniform_real_distribution<float>(0, 1)(soundRandom()); }

// The distribution includes both ends, hence after - 1. An empty range returns before drawing, so
// it leaves the random sequence where it was.
int RandomRange(int first, int after) {
  if (after <= first) return first;
  return std::uniform_int_distribution<int>(first, after - 1)(soundRandom());
}

float AudioListener::volume() { return listener().volume; }
void AudioListener::setVolume(float v) { listener().volume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return listener().paused; }
void AudioListener::setPause(bool paused) { listener().paused = paused; }

std::vector<Voice> Playing() {
  ListenerState& l = listener();
  const float now = engine::Time::unscaledTime();
  std::erase_if(l.oneShots, [now](const OneShot& o) { return now - o.startedAt >= o.length; });
  std::vector<Voice> voices;
  for (AudioSource* s : engine::All<AudioSource>()) {
    if (!s->clip || !s->isPlaying()) continue;
    Voice v = voiceOf(*s);
    v.clip = s->clip->name;
    v.length = s->clip->length;
    v.time = s->time();
    voices.push_back(std::move(v));
  }
  // Sources that ignore the pause are already in the list; one-shots and engines have no such
  // exemption.
  if (l.paused) return voices;
  for (const OneShot& o : l.oneShots) {
    Voice v = o.voice;
    v.volume *= l.volume;
    v.time = now - o.startedAt;
    voices.push_back(std::move(v));
  }
  // An engine at rest makes no sound.
  for (EngineSound* e : engine::All<EngineSound>()) {
    if (e->engineCurrentRPM > 0) voices.push_back(e->voice());
  }
  return voices;
}

}  // namespace audio
