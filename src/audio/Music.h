#pragma once

#include "gameplay/Collaborators.h"
#include "platform/audio/Audio.h"
#include "shell/Hooks.h"

// The menus' button sound and their two music loops, kept across scenes. The first one stays;
// a later copy (the next visit to its scene) destroys its own object.
class HX_SoundManager : public engine::Component, public MenuSoundService {
 public:
  static inline engine::Registered<HX_SoundManager> instance;

  engine::Ref<audio::AudioClip> buttonMainSound;
  engine::Ref<audio::AudioSource> soundSource;
  engine::Ref<engine::GameObject> mainMenuSound;
  engine::Ref<engine::GameObject> gamePlaySound;

  void Awake() override;
  void Start() override;

  void onButtonClickSound(audio::AudioClip* clip);
  void playMainMenuSound();
  void playGamePlaySound();
  void PlayMainButtonSound() override { onButtonClickSound(buttonMainSound.get()); }

 private:
  void showMusic(bool menu);
};

// The soundtrack: the menu piece from start-up, the gameplay piece once a level starts. Kept
// across scenes; the first one stays.
class VL_SoundtrackManager : public engine::Component,
                             public SoundtrackService,
                             public GameplaySoundtrack {
 public:
  static inline engine::Registered<VL_SoundtrackManager> Instance;

  engine::Ref<audio::AudioSource> audioSource;

  void Awake() override;
  void Start() override;

  void PlayGamePlaySound() override;
  // The menu piece again, at the volume the music has.
  void PlayMainMenuSound();
  audio::AudioSource* SoundtrackSource() override { return audioSource.get(); }
};
