/*
 * Creates configured audio sources at run time and plays randomly pitched clips. Each created
 * source gets a holder object, gathered under one container child of the owner, and filters are
 * added to that same holder, so they go when it is destroyed. The sound player is separate: it
 * finds or adds a source on its own object in Awake, which must run before a sound can play.
 */
#include "widgets/AudioSources.h"

#include "platform/engine/Time.h"

namespace {

constexpr const char* kContainer = "All Audio Sources";

// Looks the container up by name and creates it on first use, so later sources of the same owner
// share it.
engine::GameObject& containerOf(engine::GameObject& go) {
  if (engine::Transform* found = go.transform().Find(kContainer)) return found->gameObject();
  return *engine::GameObject::Create(kContainer, &go);
}

}  // namespace

// Forwards with no mixer group, leaving the source unrouted.
audio::AudioSource* VL_CreateAudioSource::NewAudioSource(
    engine::GameObject& go, const std::string& audioName, float minDistance, float maxDistance,
    float volume, audio::AudioClip* audioClip, bool loop, bool playNow, bool destroyAfterFinished) {
  return NewAudioSource(nullptr, go, audioName, minDistance, maxDistance, volume, audioClip, loop,
                        playNow, destroyAfterFinished);
}

audio::AudioSource* VL_CreateAudioSource::NewAudioSource(
    audio::AudioMixerGroup* audioMixer, engine::GameObject& go, const std::string& audioName,
    float minDistance, float maxDistance, float volume, audio::AudioClip* audioClip, bool loop,
    bool playNow, bool destroyAfterFinished) {
  engine::GameObject* holder = engine::GameObject::Create(audioName, &containerOf(go));
  // The holder starts at the owner's position and rotation and, being parented below it, moves
  // along with it.
  holder->transform().setPosition(go.transform().position());
  holder->transform().setRotation(go.transform().rotation());

  auto* source = holder->AddComponent<audio::AudioSource>();
  source->outputAudioMixerGroup = audioMixer;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = audioClip;
  source->loop = loop;
  source->dopplerLevel = 0.5f;
  source->spatialBlend = minDistance == 0 && maxDistance == 0 ? 0.0f : 1.0f;
  source->playOnAwake = playNow;
  if (playNow) source->Play();
  // The whole holder goes, not just the source. A 2.5 second clip gives a delay of 2.5, and no
  // clip gives 0, so callers must not keep the returned pointer when they ask for this.
  if (destroyAfterFinished) engine::Destroy(holder, audioClip ? audioClip->length : 0.0f);
  return source;
}

void VL_CreateAudioSource::NewHighPassFilter(audio::AudioSource* source, float freq, float level) {
  if (!source) return;
  auto* filter = source->gameObject().AddComponent<audio::AudioHighPassFilter>();
  filter->cutoffFrequency = freq;
  filter->highpassResonanceQ = level;
}

void VL_CreateAudioSource::NewLowPassFilter(audio::AudioSource* source, float freq) {
  if (!source) return;
  source->gameObject().AddComponent<audio::AudioLowPassFilter>()->cutoffFrequency = freq;
}

void VL_PlaySound::Awake() {
  audioSource = GetComponent<audio::AudioSource>();
  if (!audioSource) audioSource = gameObject().AddComponent<audio::AudioSource>();
}

// Does nothing without clips or a source, or when the drawn entry is empty.
void VL_PlaySound::PlayCurrentSound() {
  if (sounds.empty() || !audioSource) return;
  audio::AudioClip* clip = sounds[audio::RandomRange(0, static_cast<int>(sounds.size()))].get();
  if (!clip) return;
  // The draw runs linearly between the two limits: with 0.9 to 1.1, a random value of 0.5 gives
  // 1.0. Multiplying by the time scale lowers the pitch in slow motion, so at half speed that
  // sound plays at 0.5.
  const float draw = pitchRange.x + audio::RandomValue() * (pitchRange.y - pitchRange.x);
  audioSource->pitch = draw * engine::Time::timeScale();
  audioSource->volume = volume;
  audioSource->PlayOneShot(clip, volume);
}
