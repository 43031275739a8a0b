/*
 * Holds two separate music owners that live across scene loads, each giving way to an earlier copy
 * of itself. One switches between two music objects, so one goes on as the other goes off; the
 * other has a single source and swaps its clip. Both begin with the menu music in Start.
 */
#include "audio/Music.h"

#include "shell/SettingsAssets.h"

namespace {

constexpr float kGameplayVolume = 0.5f;

}  // namespace

void HX_SoundManager::Awake() {
  if (HX_SoundManager* first = instance.get(); first && first != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

void HX_SoundManager::Start() { showMusic(true); }

void HX_SoundManager::onButtonClickSound(audio::AudioClip* clip) {
  if (soundSource) soundSource->PlayOneShot(clip);
}

void HX_SoundManager::playMainMenuSound() { showMusic(true); }
void HX_SoundManager::playGamePlaySound() { showMusic(false); }

void HX_SoundManager::showMusic(bool menu) {
  if (mainMenuSound) mainMenuSound->SetActive(menu);
  if (gamePlaySound) gamePlaySound->SetActive(!menu);
}

void VL_SoundtrackManager::Awake() {
  if (VL_SoundtrackManager* first = Instance.get(); first && first != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

void VL_SoundtrackManager::Start() {
  audioSource = GetComponent<audio::AudioSource>();
  if (!audioSource) return;
  audioSource->ignoreListenerPause = false;
  // Without settings, the source plays the clip it already holds.
  if (VL_Settings* settings = VL_Settings::Instance())
    audioSource->clip = settings->mainMenuSoundtrack;
  audioSource->Play();
}

void VL_SoundtrackManager::PlayGamePlaySound() {
  if (!audioSource) return;
  if (VL_Settings* settings = VL_Settings::Instance())
    audioSource->clip = settings->gameplaySoundtrack;
  // This volume stays when the menu piece returns, since PlayMainMenuSound does not set one.
  audioSource->volume = kGameplayVolume;
  audioSource->Play();
}

void VL_SoundtrackManager::PlayMainMenuSound() {
  if (!audioSource) return;
  VL_Settings* settings = VL_Settings::Instance();
  // A menu piece that is already playing is left alone, so a repeated call does not restart it.
  if (settings && audioSource->clip == settings->mainMenuSoundtrack && audioSource->isPlaying()) {
    return;
  }
  if (settings) audioSource->clip = settings->mainMenuSoundtrack;
  audioSource->Play();
}
