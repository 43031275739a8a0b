/*
 * Answers two scenario questions about a named car: which detail level it is at and which of its
 * parts run. Both step functions look the car up afresh through one helper, which writes the
 * failure sentence itself, then compare what they read with the words of the line. They neither
 * change the car nor run a frame.
 */
#include "content/vehicles/Lod.h"

#include <string>

#include "platform/vehicle/CarController.h"
#include "vehicles/Lod.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

MOTX_Lod* lodOf(const std::string& name, std::string& failure) {
  engine::GameObject* object = engine::GameObject::Find(name);
  auto* car = object ? object->GetComponent<vehicle::CarController>() : nullptr;
  // Each lookup passes null on, so a missing object, an object without a controller and a car with
  // another kind of level of detail, or none, all end in the one failure sentence below.
  auto* lod = car ? dynamic_cast<MOTX_Lod*>(car->LOD()) : nullptr;
  if (!lod) failure = "there is no shown car " + name + " with a level of detail";
  return lod;
}

// The parts the level switches, as the step names them, and whether each runs.
std::string runningParts(const MOTX_Lod& lod) {
  std::string parts;
  auto add = [&](const char* name, bool on) {
    if (on) parts += (parts.empty() ? "" : ",") + std::string(name);
  };
  bool wheels = !lod.wheelColliders.empty();
  // The wheels count as running when there is at least one and all of them draw skidmarks; a
  // single empty entry or one wheel without marks drops "wheels" from the list.
  for (const auto& w : lod.wheelColliders) wheels = wheels && w && w->drawSkidmarks;
  add("wheels", wheels);
  add("lights", lod.lights && lod.lights->enabled());
  add("audio", lod.audios && lod.audios->enabled());
  add("aero", lod.aeroDynamics && lod.aeroDynamics->enabled());
  add("stability", lod.stability && lod.stability->enabled());
  add("damage", lod.damage && lod.damage->enabled());
  add("particles", lod.particles && lod.particles->enabled());
  return parts.empty() ? "none" : parts;
}

bool expectLevel(Play&, const Args& a, std::string& failure) {
  MOTX_Lod* lod = lodOf(a.text(0), failure);
  if (!lod) return false;
  if (lod->currentLODLevel == a.integer(1)) return true;
  failure = a.text(0) + " is at detail level " + std::to_string(lod->currentLODLevel) +
            ", expected " + a.text(1);
  return false;
}

bool expectParts(Play&, const Args& a, std::string& failure) {
  MOTX_Lod* lod = lodOf(a.text(0), failure);
  if (!lod) return false;
  const std::string parts = runningParts(*lod);
  // This compares whole strings, so order and spacing count: a car running wheels and audio gives
  // "wheels,audio", and a line asking for "audio,wheels" fails.
  if (parts == a.text(1)) return true;
  failure = a.text(0) + " runs " + parts + ", expected " + a.text(1);
  return false;
}

}  // namespace

std::vector<steps::Step> LodSteps() {
  return {
      {"expect-lod",
       {{"CAR", Kind::Text}, {"LEVEL", Kind::Integer}},
       "the named car's level of detail, 0 (near) to 3 (far)",
       expectLevel},
      {"expect-lod-parts",
       {{"CAR", Kind::Text}, {"PARTS", Kind::Text}},
       "the named car's running parts, as wheels,lights,audio,aero,stability,damage,particles "
       "(those it has and runs, in that order) or none",
       expectParts},
  };
}

}  // namespace content
