/*
 * Scenario steps that check the sound of a running game and switch the car camera's view.
 * AudioSteps is the table that ties each step's name and arguments to a function here; a function
 * returns true on success, or fills in failure and returns false. The clip steps look through the
 * voices audio::Playing lists, while the soundtrack and engine steps read the game's own objects.
 * Those objects may be absent in a scene, so each lookup is tested for null and ends in a message.
 */
#include <string>
#include <string_view>

#include "audio/EngineSoundBridge.h"
#include "audio/Music.h"
#include "content/audio/AudioContent.h"
#include "platform/audio/Audio.h"
#include "platform/vehicle/SceneRegistry.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// A CLIP ending in * names every clip that starts with the rest: Crackle* for any crackle.
bool matches(const std::string& name, const std::string& clip) {
  // Crackle* is cut to its first seven characters and compared as a prefix, so it fits Crackle1
  // and Crackle2. A lone * leaves an empty prefix, which fits every clip.
  if (clip.ends_with('*'))
    return name.starts_with(std::string_view(clip).substr(0, clip.size() - 1));
  // Without the star the whole name must match: Crackle does not fit Crackle1.
  return name == clip;
}

// The result points into the given list, so it may be used only while that list lives. The first
// match wins.
const audio::Voice* heard(const std::vector<audio::Voice>& voices, const std::string& clip) {
  for (const audio::Voice& v : voices) {
    if (matches(v.clip, clip)) return &v;
  }
  return nullptr;
}

std::string clipsHeard() {
  std::string names;
  for (const audio::Voice& v : audio::Playing()) names += (names.empty() ? "" : ",") + v.clip;
  return names.empty() ? "nothing" : names;
}

bool expectSound(Play&, const Args& a, std::string& failure) {
  // Kept in a local because v points into it and its volume is read further down.
  const std::vector<audio::Voice> voices = audio::Playing();
  const audio::Voice* v = heard(voices, a.text(0));
  if (!v) {
    failure = a.text(0) + " is not heard; heard: " + clipsHeard();
    return false;
  }
  // The volume is that of the first matching voice; with Crackle* a second crackle at another
  // volume is not looked at. Leaving VOLUME out accepts any volume.
  return !a.has(1) || steps::ExpectNear(a.text(0) + "'s volume", v->volume, a, 1, failure);
}

bool expectNoSound(Play&, const Args& a, std::string& failure) {
  // The list is a temporary, which is fine here since the pointer is only tested for null.
  if (!heard(audio::Playing(), a.text(0))) return true;
  failure = a.text(0) + " is heard";
  return false;
}

bool waitUntilSound(Play& play, const Args& a, std::string& failure) {
  // The condition asks for the playing voices anew each time it is called, so it sees clips that
  // start during the wait.
  if (play.runFrames(a.number(1), [&] { return heard(audio::Playing(), a.text(0)) != nullptr; })) {
    return true;
  }
  failure = a.text(0) + " was not heard within " + a.text(1) + " s; heard: " + clipsHeard();
  return false;
}

// Unlike expect-sound, this takes the exact clip name, with no star, and compares the source's own
// volume, before the master volume.
bool expectMusic(Play&, const Args& a, std::string& failure) {
  VL_SoundtrackManager* soundtrack = VL_SoundtrackManager::Instance.get();
  audio::AudioSource* source = soundtrack ? soundtrack->SoundtrackSource() : nullptr;
  if (!source || !source->isPlaying() || !source->clip) {
    failure = "no soundtrack plays";
    return false;
  }
  if (source->clip->name != a.text(0)) {
    failure = "the soundtrack plays " + source->clip->name + ", expected " + a.text(0);
    return false;
  }
  return !a.has(1) || steps::ExpectNear("the soundtrack's volume", source->volume, a, 1, failure);
}

// Writes the failure message itself, so a caller that gets null only has to return false.
MOTX_RES2* playerRig(std::string& failure) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  MOTX_RES2* rig = car ? car->GetComponentInChildren<MOTX_RES2>() : nullptr;
  if (!rig) failure = "the player drives no car with an engine sound";
  return rig;
}

// exterior or interior; with a state: gas (pressed), idle (released) or reversing.
bool expectEngineSound(Play& play, const Args& a, std::string& failure) {
  MOTX_RES2* rig = playerRig(failure);
  if (!rig) return false;
  const std::string view = a.text(0);
  // Anything but interior counts as exterior here; checkView is what limits the words to those
  // two.
  const int wanted = view == "interior" ? 1 : 0;
  // The index is 0 for exterior and 1 for interior; other values mean no view has been chosen yet.
  if (rig->currentActivePrefab != wanted) {
    failure = "the engine sound is " +
              std::string(rig->currentActivePrefab == 1   ? "interior"
                          : rig->currentActivePrefab == 0 ? "exterior"
                                                          : "not chosen") +
              ", expected " + view;
    return false;
  }
  audio::EngineSound* sound = rig->engineSounds[wanted].get();
  // The right index is not enough: the sound itself must also be switched on.
  if (!sound || !sound->isActiveAndEnabled()) {
    failure = "the " + view + " engine sound is not on";
    return false;
  }
  // Reversing comes before the pedal, so a car reversing with the gas pressed is reported as
  // reversing, and expecting gas then fails.
  const std::string state = sound->isReversing        ? "reversing"
                            : sound->gasPedalPressing ? "gas"
                                                      : "idle";
  // Said before the state is compared, so the revs and state are reported even when the step
  // fails. The cast drops the fraction: 2999.8 shows as 2999.
  play.say("engine sound " + view + " at " +
           std::to_string(static_cast<int>(sound->engineCurrentRPM)) + " rpm, " + state);
  if (!a.has(1) || a.text(1) == state) return true;
  failure = "the engine sound is " + state + ", expected " + a.text(1);
  return false;
}

// Changes only the camera; whether the engine sound has followed is for a later
// expect-engine-sound step to tell.
bool setCameraMode(Play& play, const Args& a, std::string& failure) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::VehicleCamera* camera = registry ? registry->activePlayerCamera.get() : nullptr;
  if (!camera) {
    failure = "there is no car camera";
    return false;
  }
  camera->cameraMode = static_cast<int>(a.integer(0));
  play.observe();
  return true;
}

// Returns an empty string when the arguments are right, otherwise the complaint. It needs only the
// arguments, not a running scene. The state words must stay the same as those expectEngineSound
// builds.
std::string checkView(const Args& a) {
  const std::string view = a.text(0);
  if (view != "exterior" && view != "interior") return "the view is exterior or interior";
  if (a.has(1) && a.text(1) != "gas" && a.text(1) != "idle" && a.text(1) != "reversing") {
    return "the state is gas, idle or reversing";
  }
  return "";
}

}  // namespace

// The order of the arguments in each row fixes the indices the functions use: CLIP is 0, VOLUME 1,
// TOLERANCE 2. A true as the third value marks an argument that may be left out.
std::vector<steps::Step> AudioSteps() {
  return {
      {"expect-sound",
       {{"CLIP", Kind::Text}, {"VOLUME", Kind::Number, true}, {"TOLERANCE", Kind::Number, true}},
       "the clip is heard now (at that volume, after the master volume); Name* for any clip "
       "Name...",
       expectSound},
      {"expect-no-sound", {{"CLIP", Kind::Text}}, "the clip is not heard now", expectNoSound},
      {"wait-until-sound",
       {{"CLIP", Kind::Text}, {"SECONDS", Kind::Seconds}},
       "play until the clip is heard, failing after SECONDS",
       waitUntilSound},
      {"expect-soundtrack",
       {{"CLIP", Kind::Text}, {"VOLUME", Kind::Number, true}, {"TOLERANCE", Kind::Number, true}},
       "the soundtrack plays the clip (at that volume of its own)",
       expectMusic},
      {"expect-engine-sound",
       {{"VIEW", Kind::Text}, {"STATE", Kind::Text, true}},
       "the player's car sounds its exterior or interior engine sound (gas, idle or reversing)",
       expectEngineSound,
       checkView},
      {"set-camera-mode",
       {{"MODE", Kind::Integer}},
       "the car camera's view: 0 behind the car, 1 inside it",
       setCameraMode},
  };
}

}  // namespace content
