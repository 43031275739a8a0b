#pragma once

#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

struct City;

// The music and sound clips: the soundtracks, the menu button and the music beds, the crackles.
void RegisterAudioAssets();
// The soundtrack and the menu sound manager, made at start-up and kept for the whole run.
void SoundManagers();
// Puts the menus' music back on when the main menu opens.
void MenuMusic();
// The city's music beds.
void Audio(City& city);
// The engine-sound rig of a car the player drives: an exterior and an interior engine sound
// (the interior one hidden until the camera goes inside) fed from the car, with crackles.
void EquipEngineSound(engine::GameObject& car);

// Steps that read what is heard: sounds, music, the driven car's engine sound; and the camera
// view that swaps it.
std::vector<steps::Step> AudioSteps();

}  // namespace content
