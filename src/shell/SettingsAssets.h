#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/store/Resources.h"

// The game settings asset and the car catalogue, loaded once by resource name.
class VL_Settings : public store::ScriptableObject {
 public:
  float timeScale = 1;
  int startCurrency = 10000;
  int driftPointsMP = 200;
  int driftCoinsMP = 10;
  float driftTime = 1;
  float driftSpeed = 25;
  bool resetDriftPointsAfterCollision = true;
  float minimumCollision = 5;
  engine::Ref<audio::AudioClip> countingPointsAudioClip;
  engine::Ref<audio::AudioClip> labelSlideAudioClip;
  std::vector<engine::Ref<audio::AudioClip>> crashedAudioClips;
  engine::Ref<audio::AudioClip> mainMenuSoundtrack;
  engine::Ref<audio::AudioClip> gameplaySoundtrack;
  std::uint32_t ignoreLayers = 0;

  // The "VL_Settings" resource. Should it be missing from the content, the error is logged once
  // and a default asset stands in, so a new player still starts with the default coins.
  static VL_Settings* Instance();
};

struct SelectablePlayerCars {
  engine::Ref<engine::GameObject> car;  // template of a drivable car
  int price = 0;                        // 0 or less: free
};

class VL_PlayerCars : public store::ScriptableObject {
 public:
  std::vector<SelectablePlayerCars> playerCars;
  SelectablePlayerCars lastAdded;  // editor tooling only

  // The "VL_PlayerCars" resource, or null when it is missing.
  static VL_PlayerCars* instance();
};

// The materials of one player character, recoloured by the character customization.
struct playerStats {
  std::vector<engine::Ref<render::Material>> playerMat;
};
