/*
 * Generates sounds from formulas and mixes them into a stereo float stream on SDL's audio thread.
 * On the main thread, frame() turns each reported sound into a Voice with left and right gains,
 * carries over the progress of those already playing, and swaps the new map in under the mutex.
 * SDL's callback runs mix(), which steps each voice through its clip or the engine synthesis,
 * filters it and adds it to the output. Clips are constant once made, so the mixer can share them
 * with the cache.
 */
#include "Speaker.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

#include "World.h"
#include "platform/audio/Audio.h"

namespace view {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kHeadroom = 0.5f;  // mixed voices add up; keep them clear of clipping

// A small deterministic noise source for the generated clips and the engine's roughness.
struct Noise {
  std::uint32_t state = 0x9e3779b9u;
  float next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 2^24 - 1, so this maps them to -1 up to just below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A looping tune: a bass on the beat and an arpeggio over four chords, soft-edged notes.
std::vector<float> tune(int rate, float seconds, const int (&chords)[4][3], float beat) {
  std::vector<float> s(static_cast<std::size_t>(rate * seconds));
  const float bar = beat * 4;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const int chord = static_cast<int>(t / bar) % 4;
    const float inBeat = std::fmod(t, beat / 2);
    // Counts half beats from the start of the tune, not of the bar. Eight fit in a bar, so the
    // second bar opens on the third note of its chord (8 % 3 = 2).
    const int step = static_cast<int>(t / (beat / 2)) % 3;
    const float envelope = std::exp(-inBeat * 6) * std::min(1.0f, inBeat * 200);
    const float lead = std::sin(kTwoPi * note(chords[chord][step] + 12) * t) * envelope * 0.3f;
    const float inBass = std::fmod(t, beat);
    const float bass = std::sin(kTwoPi * note(chords[chord][0] - 12) * t) * 0.35f *
                       std::exp(-inBass * 3) * std::min(1.0f, inBass * 100);
    s[i] = lead + bass;
  }
  return s;
}

// A held chord with a slow swell, for the music beds under the soundtrack.
std::vector<float> bed(int rate, float seconds, std::initializer_list<int> chord) {
  std::vector<float> s(static_cast<std::size_t>(rate * seconds));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    float v = 0;
    for (int n : chord) v += std::sin(kTwoPi * note(n) * t);
    // The swell runs between 0.4 and 1 and completes one cycle over the clip, so its level meets
    // itself when the clip loops.
    s[i] = v * 0.08f * (0.7f + 0.3f * std::sin(kTwoPi * t / seconds));
  }
  return s;
}

// Picks a recipe by clip name. A name not listed falls through to a short 660 Hz tone, so an
// unknown clip is still heard.
std::vector<float> generate(const std::string& name, int rate, float seconds) {
  static const int menuChords[4][3] = {{-9, -5, -2}, {-4, 0, 3}, {-7, -3, 0}, {-2, 2, 5}};
  static const int cityChords[4][3] = {{-5, -1, 2}, {-10, -6, -3}, {-3, 0, 4}, {-7, -4, 0}};
  if (name == "MenuMusic") return tune(rate, seconds, menuChords, 0.6f);
  if (name == "CityMusic") return tune(rate, seconds, cityChords, 0.45f);
  if (name == "MenuBed") return bed(rate, seconds, {-21, -14, -9});
  if (name == "CityBed") return bed(rate, seconds, {-26, -19, -14});
  std::vector<float> s(static_cast<std::size_t>(rate * std::min(seconds, 3.0f)));
  Noise noise;
  const bool burst = name.starts_with("CarCrash") || name.starts_with("Crackle");
  const float pitch = name == "ButtonClick" ? 1800.0f : name == "MenuButton" ? 1200.0f : 660.0f;
  const float decay = name.starts_with("Crackle") ? 40.0f : burst ? 6.0f : 30.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float tone = burst ? noise.next() : std::sin(kTwoPi * pitch * t);
    s[i] = tone * std::exp(-t * decay) * 0.6f;
  }
  return s;
}

// Logarithmic fall-off past the minimum distance, faded out by the maximum.
float distanceGain(const audio::Voice& v, const Eye& ear) {
  if (v.spatialBlend <= 0) return 1;
  const float d = (v.position - ear.at).magnitude();
  // With a minimum of 5 and a maximum of 50, a sound 10 away gets 5 / 10 = 0.5, then the fade of 1
  // - 10 / 50 = 0.8, so 0.4. A maximum of 0 skips the fade.
  float g = d <= v.minDistance ? 1.0f : v.minDistance / d;
  if (v.maxDistance > 0) g *= std::clamp(1.0f - d / v.maxDistance, 0.0f, 1.0f);
  return 1 + (g - 1) * v.spatialBlend;
}

// The side a sound comes from, -1 left to 1 right, for a positional one.
float panOf(const audio::Voice& v, const Eye& ear) {
  math::Vector3 to = v.position - ear.at;
  const float d = to.magnitude();
  // Very near the ear the direction is unsteady, and at zero distance undefined, so the sound
  // stays centred.
  if (v.spatialBlend <= 0 || d < 0.5f) return 0;
  const math::Vector3 right = ear.rotation * math::Vector3::right();
  return math::Vector3::Dot(to, right) / d * v.spatialBlend;
}

float engineSample(Speaker::Voice& v, int rate, Noise& noise) {
  // A straight six: three firings a revolution; the harmonics and roughness grow on the gas.
  const float firing = std::max(v.rpm, 300.0f) / 60.0f * 3.0f;
  // 3000 rpm gives 150 firings a second. Only the fraction of the phase is kept, for precision
  // over long play; the harmonics are whole multiples, so the wrap makes no click.
  v.phase += firing / rate;
  v.phase -= std::floor(v.phase);
  const float p = static_cast<float>(v.phase) * kTwoPi;
  const float body =
      std::sin(p) + 0.5f * std::sin(2 * p) + (0.2f + 0.3f * v.load) * std::sin(3 * p);
  v.noise += (noise.next() - v.noise) * 0.2f;
  return (body * 0.4f + v.noise * (0.15f + 0.35f * v.load)) * (0.6f + 0.4f * v.load);
}

// One-pole filters, low-pass first. Their state lives in the voice and has to carry over from
// buffer to buffer, or each buffer would start with a jump.
float filtered(Speaker::Voice& v, float x, int rate) {
  if (v.lowPass > 0) {
    const float a = 1 - std::exp(-kTwoPi * v.lowPass / rate);
    v.lowState += (x - v.lowState) * a;
    x = v.lowState;
  }
  if (v.highPass > 0) {
    const float a = std::exp(-kTwoPi * v.highPass / rate);
    v.highState = a * (v.highState + x - v.highLast);
    v.highLast = x;
    x = v.highState;
  }
  return x;
}

}  // namespace

Speaker::Speaker() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "drivetown-view: no sound (" << SDL_GetError() << ")\n";
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Speaker::callback;
  want.userdata = this;
  // Only the rate may differ from the request; SDL converts the rest, so mix() can count on two
  // float channels.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    std::cerr << "drivetown-view: no audio device, playing silent (" << SDL_GetError() << ")\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Set before the device is unpaused, since the callback reads it without the lock.
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

// Closing the device ends the callback before the voices and mutex it uses are destroyed. With no
// device the constructor has left nothing open.
Speaker::~Speaker() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache goes by name alone, so the length in the first request fixes the clip.
std::shared_ptr<const std::vector<float>> Speaker::clip(const std::string& name, float seconds) {
  auto& made = clips_[name];
  if (!made) made = std::make_shared<const std::vector<float>>(generate(name, rate_, seconds));
  return made;
}

// On the main thread: what is heard now, handed to the callback. A sound keeps its place in
// the clip across frames; one no longer reported stops.
void Speaker::frame() {
  if (!device_) return;
  const Eye ear = activeEye();
  // Built without the lock, so generating a clip does not hold up the audio thread.
  std::map<std::uintptr_t, Voice> next;
  for (const audio::Voice& v : audio::Playing()) {
    Voice m;
    if (!v.engine) {
      m.samples = clip(v.clip, v.length);
      m.position = v.time * rate_;
      m.loop = v.loop;
    }
    m.pitch = v.pitch;
    m.rpm = v.rpm;
    m.load = v.load;
    m.lowPass = v.lowPass;
    m.highPass = v.highPass;
    const float gain = v.volume * distanceGain(v, ear);
    const float pan = panOf(v, ear);
    // Equal-power panning, scaled so the centre gives 1 on both sides and full right gives 0 and
    // about 1.41.
    m.left = gain * std::sqrt((1 - pan) / 2) * std::numbers::sqrt2_v<float>;
    m.right = gain * std::sqrt((1 + pan) / 2) * std::numbers::sqrt2_v<float>;
    next.emplace(v.id, std::move(m));
  }
  std::lock_guard lock(mutex_);
  for (auto& [id, voice] : next) {
    auto playing = voices_.find(id);
    if (playing == voices_.end()) continue;
    // Go on from where the callback got to, with the new levels.
    voice.position = playing->second.position;
    voice.phase = playing->second.phase;
    voice.noise = playing->second.noise;
    voice.lowState = playing->second.lowState;
    voice.highState = playing->second.highState;
    voice.highLast = playing->second.highLast;
    // Covers half the distance each frame, 1000 to 3000 passing 2000 and 2500, so the pitch does
    // not jump.
    if (voice.rpm > 0) voice.rpm = playing->second.rpm + (voice.rpm - playing->second.rpm) * 0.5f;
  }
  voices_ = std::move(next);
}

void Speaker::callback(void* self, Uint8* stream, int bytes) {
  static_cast<Speaker*>(self)->mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(2 * sizeof(float)));
}

void Speaker::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  static Noise noise;
  std::lock_guard lock(mutex_);
  for (auto& [id, v] : voices_) {
    for (int i = 0; i < frames; ++i) {
      float x = 0;
      if (!v.samples) {
        x = engineSample(v, rate_, noise);
      } else {
        const auto& s = *v.samples;
        if (s.empty()) break;
        if (v.position >= static_cast<double>(s.size())) {
          // A finished one-shot adds nothing more, but stays in the map until frame() no longer
          // finds it reported.
          if (!v.loop) break;
          v.position = std::fmod(v.position, static_cast<double>(s.size()));
        }
        x = s[static_cast<std::size_t>(v.position)];
        v.position += v.pitch;
      }
      x = filtered(v, x, rate_);
      out[2 * i] += x * v.left * kHeadroom;
      out[2 * i + 1] += x * v.right * kHeadroom;
    }
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace view
