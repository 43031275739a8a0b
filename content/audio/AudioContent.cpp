/*
 * Builds the sound side of the game: clips, the lasting music objects, each scene's music starter
 * and the driven car's engine sounds. RegisterAudioAssets has to run before SoundManagers and
 * EquipEngineSound, because those load their clips by the names it gives. MenuMusic and Audio each
 * put a small SceneMusic object into their scene, and its Start tells the lasting managers which
 * music to play.
 */
#include "content/audio/AudioContent.h"

#include "audio/EngineSoundBridge.h"
#include "audio/Music.h"
#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/store/Resources.h"
#include "shell/SettingsAssets.h"

using audio::AudioClip;
using engine::GameObject;

namespace content {
namespace {

// One name serves as both the asset's name and the clip's own, so what Resources::Load takes is
// also what a scenario step gives as CLIP.
AudioClip* Clip(const char* name, float seconds) { return Asset<AudioClip>(name, name, seconds); }

// Each scene puts its own music on: the soundtrack's piece and the menu manager's bed.
class SceneMusic : public engine::Component {
 public:
  // Set by sceneMusic after AddComponent has returned, so Start must not run before then; it reads
  // the flag once.
  bool gameplay = false;

  void Start() override {
    // Without a manager its half is skipped and the other still runs.
    if (HX_SoundManager* beds = HX_SoundManager::instance.get()) {
      gameplay ? beds->playGamePlaySound() : beds->playMainMenuSound();
    }
    // The level's own start puts the gameplay piece on; back in the menu the menu piece returns.
    if (VL_SoundtrackManager* soundtrack = VL_SoundtrackManager::Instance.get();
        soundtrack && !gameplay) {
      soundtrack->PlayMainMenuSound();
    }
  }
};

// Returns the object rather than its source, since the sound manager's bed fields take objects.
GameObject* MusicBed(const char* name, AudioClip* clip, GameObject* parent) {
  GameObject* bed = Node(name, parent);
  auto* source = bed->AddComponent<audio::AudioSource>();
  source->clip = clip;
  source->loop = true;
  source->volume = 0.35f;
  source->playOnAwake = true;
  return bed;
}

void sceneMusic(bool gameplay) {
  Node(gameplay ? "GameplayMusic" : "MenuMusic")->AddComponent<SceneMusic>()->gameplay = gameplay;
}

// Heard in full from the chase camera's distance; inside the car it is all around.
audio::EngineSound* engineSound(GameObject* rig, const char* name, float volume, bool inside) {
  GameObject* o = Node(name, rig);
  auto* sound = o->AddComponent<audio::EngineSound>();
  sound->masterVolume = volume;
  sound->minDistance = 8;
  // 0 plays the sound flat at any distance, 1 places it in the world, where minDistance applies.
  sound->spatialBlend = inside ? 0.0f : 1.0f;
  sound->audioMixer = Asset<audio::AudioMixerGroup>("EngineMixer", "Engine");
  return sound;
}

}  // namespace

void RegisterAudioAssets() {
  VL_Settings* settings = VL_Settings::Instance();
  settings->mainMenuSoundtrack = Clip("MenuMusic", 24);
  settings->gameplaySoundtrack = Clip("CityMusic", 32);
  // These results are dropped on purpose: the clips are fetched later by name.
  Clip("MenuButton", 0.15f);
  Clip("MenuBed", 16);
  Clip("CityBed", 16);
  Clip("Crackle1", 0.35f);
  Clip("Crackle2", 0.3f);
}

void SoundManagers() {
  GameObject* soundtrack = Node("Soundtrack");
  auto* music = soundtrack->AddComponent<audio::AudioSource>();
  music->loop = true;
  soundtrack->AddComponent<VL_SoundtrackManager>();

  GameObject* menu = Node("MenuSoundManager");
  auto* beds = menu->AddComponent<HX_SoundManager>();
  // This source is separate from the beds, which carry their own on child objects.
  beds->soundSource = menu->AddComponent<audio::AudioSource>();
  beds->buttonMainSound = store::Resources::Load<AudioClip>("MenuButton");
  beds->mainMenuSound = MusicBed("MenuBed", store::Resources::Load<AudioClip>("MenuBed"), menu);
  beds->gamePlaySound = MusicBed("CityBed", store::Resources::Load<AudioClip>("CityBed"), menu);
}

void MenuMusic() { sceneMusic(false); }

void Audio(City&) { sceneMusic(true); }

void EquipEngineSound(GameObject& car) {
  // A car with no Audio child gets the rig directly on itself.
  engine::Transform* audio = car.transform().Find("Audio");
  GameObject* rig = Node("EngineSounds", audio ? &audio->gameObject() : &car);
  rig->AddComponent<MOTX_RES2>();
  audio::EngineSound* outside = engineSound(rig, "Exterior", 0.7f, false);
  // Set up in full before it is switched off, so the exterior sound is the one active at first.
  engineSound(rig, "Interior", 0.45f, true)->gameObject().SetActive(false);
  // Pops as the revs fall, loudest high up the range.
  auto* crackle = Node("Crackle", &outside->gameObject())->AddComponent<MufflerCrackleRandom>();
  crackle->crackleClip = {store::Resources::Load<AudioClip>("Crackle1"),
                          store::Resources::Load<AudioClip>("Crackle2")};
  // Each key is a position and a volume: silent at 0.2, 0.6 at 0.6, full at 1.
  crackle->crackleVolCurve.keys = {{0.2f, 0}, {0.6f, 0.6f}, {1, 1}};
}

}  // namespace content
