#include "widgets/AudioSources.h"

namespace {

constexpr const char* kContainer = "All Audio Sources";

engine::GameObject& containerOf(engine::GameObject& go) {
  if (engine::Transform* found = go.transform().Find(kContainer)) return found->gameObject();
  return *engine::GameObject::Create(kContainer, &go);
}

}  // namespace

audio::AudioSource* VL_CreateAudioSource::NewAudioSource(
    engine::GameObject& go, const std::string& audioName, float minDistance, float maxDistance,
    float volume, audio::AudioClip* audioClip, bool loop, bool playNow, bool destroyAfterFinished) {
  engine::GameObject* holder = engine::GameObject::Create(audioName, &containerOf(go));
  holder->transform().setPosition(go.transform().position());
  holder->transform().setRotation(go.transform().rotation());

  auto* source = holder->AddComponent<audio::AudioSource>();
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = audioClip;
  source->loop = loop;
  source->dopplerLevel = 0.5f;
  // Both distances 0 mark a menu sound, heard the same everywhere.
  source->spatialBlend = minDistance == 0 && maxDistance == 0 ? 0.0f : 1.0f;
  source->playOnAwake = playNow;
  if (playNow) source->Play();
  if (destroyAfterFinished) engine::Destroy(holder, audioClip ? audioClip->length : 0.0f);
  return source;
}
