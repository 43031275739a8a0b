/*
 * Scenario steps that check lamps by their light intensity. The strobe step samples a car's red
 * and blue lamps frame after frame and widens one range per colour until both have been bright and
 * dark. The other step reads a single lamp once. Both find their object by name and explain a miss
 * in the failure text.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "content/city/Pursuit.h"
#include "platform/engine/Format.h"
#include "vehicles/PoliceLights.h"

using engine::GameObject;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// The brightest and darkest a set of lights got.
struct Range {
  // The limits start inverted so that the first sample can replace them. With no lamps sampled
  // they stay so, flashed() is false and the text reads "1.00 to 0.00".
  float low = 1, high = 0;
  void take(const std::vector<engine::Ref<render::Light>>& lights) {
    for (const auto& light : lights) {
      if (!light) continue;
      low = std::min(low, light->intensity);
      high = std::max(high, light->intensity);
    }
  }
  // Both comparisons are strict: a range of 0.05 to 0.95 counts as a flash, 0.1 to 0.95 does not.
  bool flashed() const { return high > 0.9f && low < 0.1f; }
  std::string text() const {
    return engine::FormatFixed(low, 2) + " to " + engine::FormatFixed(high, 2);
  }
};

// Both colours of the car's lights flash (go above 0.9 and below 0.1) within two seconds.
bool expectStrobe(Play& play, const Args& a, std::string& failure) {
  GameObject* car = GameObject::Find(a.text(0));
  auto* lights = car ? car->GetComponentInChildren<MOTX_PoliceLights>() : nullptr;
  if (!lights) {
    failure = "there is no shown car " + a.text(0) + " with emergency lights";
    return false;
  }
  // The car may be destroyed while frames run, so the lights are watched through a Ref and the
  // wait stops once it is empty.
  const engine::Ref<MOTX_PoliceLights> kept = lights;
  Range red, blue;
  play.runFrames(2, [&] {
    if (!kept) return true;
    red.take(kept->redLights);
    blue.take(kept->blueLights);
    return red.flashed() && blue.flashed();
  });
  // Judged from the ranges and not from the wait's result, since the wait also ends early when the
  // lights are gone.
  if (red.flashed() && blue.flashed()) return true;
  failure =
      a.text(0) + "'s lights did not flash in 2 s: red " + red.text() + ", blue " + blue.text();
  return false;
}

// The 1 passed on is the position of INTENSITY among the arguments; the lamp's name stands at 0.
bool expectLight(Play&, const Args& a, std::string& failure) {
  GameObject* lamp = GameObject::Find(a.text(0));
  auto* light = lamp ? lamp->GetComponent<render::Light>() : nullptr;
  if (!light) {
    failure = "there is no shown light " + a.text(0);
    return false;
  }
  return steps::ExpectNear(a.text(0) + "'s intensity", light->intensity, a, 1, failure);
}

}  // namespace

std::vector<steps::Step> SirenSteps() {
  return {
      {"expect-strobe",
       {{"CAR", Kind::Text}},
       "the named car's red and blue lights both flash within 2 s",
       expectStrobe},
      {"expect-light",
       {{"LIGHT", Kind::Text}, {"INTENSITY", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "the named light shines at INTENSITY (0 dark to 1 full; within TOLERANCE)",
       expectLight},
  };
}

}  // namespace content
