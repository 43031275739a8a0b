/*
 * Scenario steps that set the device memory and check what the settings have done to the camera,
 * the quality level, the soundtrack and the key bindings. Each step function returns true on
 * success, or puts a sentence in `failure` and returns false. OptionsSteps joins every function to
 * its name, parameter kinds and help line, and the positions a function reads must match the
 * parameter order given there.
 */
#include <string>
#include <vector>

#include "content/menus/Options.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Quality.h"
#include "shell/Hooks.h"
#include "vehicles/RebindInput.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// Zero and negative sizes are refused before anything is changed. The cast to int loses nothing,
// since Kind::Integer only lets words in the int range through.
bool setMemory(Play& play, const Args& a, std::string& failure) {
  if (a.integer(0) <= 0) {
    failure = "a device has more than 0 MB";
    return false;
  }
  engine::Application::setSystemMemorySize(static_cast<int>(a.integer(0)));
  play.say("device memory " + a.text(0) + " MB (from the next scene load)");
  return true;
}

bool expectFarPlane(Play&, const Args& a, std::string& failure) {
  render::Camera* camera = render::Camera::main();
  if (!camera) {
    failure = "no camera draws";
    return false;
  }
  // ExpectNear reads the wanted value at position 0 and the optional tolerance at position 1.
  return steps::ExpectNear("the main camera's far plane", camera->farClipPlane, a, 0, failure);
}

bool expectQuality(Play&, const Args& a, std::string& failure) {
  const int level = render::QualitySettings::GetQualityLevel();
  if (level == a.integer(0)) return true;
  failure = "the quality level is " + std::to_string(level) + ", expected " + a.text(0);
  return false;
}

bool expectMusic(Play&, const Args& a, std::string& failure) {
  auto* service = hooks::Find<SoundtrackService>();
  // A missing service and a service without a source end in the same failure, so the volume is
  // read only from a source that exists.
  audio::AudioSource* music = service ? service->SoundtrackSource() : nullptr;
  if (!music) {
    failure = "no soundtrack is in the scene";
    return false;
  }
  return steps::ExpectNear("the soundtrack's volume", music->volume, a, 0, failure);
}

bool expectBinding(Play&, const Args& a, std::string& failure) {
  MOTX_InputActions* held = DrivingControls();
  // The name comes from the scenario, so an unknown action is reported as a failed step before its
  // binding is read.
  input::InputAction* action = held->inputActions->FindAction(a.text(0));
  if (!action) {
    failure = "there is no action " + a.text(0);
    return false;
  }
  const std::string text = action->GetBindingDisplayString(0);
  // The text must match exactly, capitals and slashes included: "w/s/a/d" does not pass for
  // "W/S/A/D".
  if (text == a.text(1)) return true;
  failure = a.text(0) + " is bound to " + text + ", expected " + a.text(1);
  return false;
}

}  // namespace

std::vector<steps::Step> OptionsSteps() {
  return {
      {"set-memory",
       {{"MB", Kind::Integer}},
       "the device memory the game sees from the next scene load",
       setMemory},
      {"expect-far-plane",
       {{"METRES", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "the main camera's far plane",
       expectFarPlane},
      {"expect-quality",
       {{"LEVEL", Kind::Integer}},
       "the engine's quality level (0 Very Low to 5 Ultra)",
       expectQuality},
      {"expect-music",
       {{"VOLUME", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "the soundtrack's volume (0 to 1)",
       expectMusic},
      {"expect-binding",
       {{"ACTION", Kind::Text}, {"TEXT", Kind::Text}},
       "the first binding of a driving action (Drive, Handbrake, Boost) reads TEXT, as W/S/A/D",
       expectBinding},
  };
}

}  // namespace content
