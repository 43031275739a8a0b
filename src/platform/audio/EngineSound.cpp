/*
 * Turns an engine's revolutions, limit, pedal and shift state into one looping voice, and keeps a
 * separate crackle source in step with a per-frame request. voice() takes its pitch from pitch()
 * and its volume from loudness(), then scales that volume by the mixer group and the listener.
 */
#include "platform/audio/EngineSound.h"

#include <algorithm>

namespace audio {

float EngineSound::EngineSpeed(float rpm, float limit) {
  return limit > 0 ? std::clamp(rpm / limit, 0.0f, 1.0f) : 0.0f;
}

float EngineSound::pitch() const {
  // Runs from 0.5 at rest to 2.0 at the limit: 3500 of 7000 rpm gives 0.5 + 1.5 * 0.5 = 1.25.
  return 0.5f + 1.5f * EngineSpeed(engineCurrentRPM, maxRPMLimit) + (isReversing ? 0.1f : 0.0f);
}

float EngineSound::loudness() const {
  const float onGas = gasPedalPressing && !isShifting ? engineLoad : 0.0f;
  return masterVolume * (0.45f + 0.55f * onGas);
}

Voice EngineSound::voice() const {
  Voice v;
  v.id = reinterpret_cast<std::uintptr_t>(this);
  v.clip = "Engine";
  v.engine = true;
  v.rpm = engineCurrentRPM;
  v.rpmLimit = maxRPMLimit;
  v.load = gasPedalPressing && !isShifting ? engineLoad : 0.0f;
  v.pitch = pitch();
  v.volume = loudness() * (audioMixer ? audioMixer->volume : 1.0f) * AudioListener::volume();
  v.position = transform().position();
  v.spatialBlend = spatialBlend;
  v.minDistance = minDistance;
  v.maxDistance = maxDistance;
  v.loop = true;
  return v;
}

void UpdateCrackleSource(engine::GameObject& owner, engine::Ref<AudioSource>& source,
                         const CrackleRequest& r) {
  if (!source) {
    source = owner.AddComponent<AudioSource>();
    source->loop = true;
  }
  // Looping comes back only once the source has fallen silent, so a burst still playing is left
  // alone.
  if (r.rearm && !source->isPlaying()) source->loop = true;
  source->outputAudioMixerGroup = r.mixer;
  source->minDistance = r.minDistance;
  source->maxDistance = r.maxDistance;
  source->dopplerLevel = r.dopplerLevel;
  source->spatialBlend = r.spatialBlend;
  source->pitch = r.pitch;
  const bool silencedByShift = r.shifting && !r.playDuringShifting;
  const float curve = r.volumeCurve ? r.volumeCurve->Evaluate(r.engineSpeed) : 1.0f;
  source->volume = silencedByShift ? 0.0f : curve * r.masterVolume * r.engineLoad;
}

void DestroyCrackleSource(engine::Ref<AudioSource>& source) {
  if (source) engine::Destroy(source.get());
  source = nullptr;
}

}  // namespace audio
