/*
 * Flashes red and blue lights by moving their intensity towards 1 or 0 each frame. Both components
 * hand their own lists and fall rates to StepStrobe, which keeps no state: the phase comes from
 * the game clock alone, so sirens switched on at different moments flash in step.
 */
#include "vehicles/PoliceLights.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {

constexpr float kLightRate = 50;
constexpr Strobe kCarStrobe{50, 50};
constexpr Strobe kSirenStrobe{10, 10};

void moveTowards(const std::vector<engine::Ref<render::Light>>& lights, float goal, float rate) {
  // At rate 50 a frame of 0.02 s covers the whole gap; the clamp keeps longer frames from
  // overshooting the goal.
  const float share = std::clamp(engine::Time::deltaTime() * rate, 0.0f, 1.0f);
  for (const engine::Ref<render::Light>& light : lights) {
    if (light) light->intensity += (goal - light->intensity) * share;
  }
}

}  // namespace

void StepStrobe(SirenMode mode, const Strobe& strobe,
                const std::vector<engine::Ref<render::Light>>& red,
                const std::vector<engine::Ref<render::Light>>& blue) {
  if (mode == SirenMode::Off) {
    moveTowards(red, 0, kLightRate);
    moveTowards(blue, 0, kLightRate);
    return;
  }
  const double t = engine::Time::time();
  const auto second = static_cast<long long>(std::floor(t)) % 2;
  // At t = 3.0 the second is odd and the tick is 60 % 3 = 0, so blue is lit; at 3.06 the tick is 1
  // and blue fades.
  const auto tick = static_cast<long long>(std::floor(t * 20)) % 3;
  if (second == 0 && tick == 0) {
    moveTowards(red, 1, kLightRate);
    return;
  }
  moveTowards(red, 0, strobe.redFall);
  if (tick == 0) {
    moveTowards(blue, 1, kLightRate);
  } else {
    moveTowards(blue, 0, strobe.blueFall);
  }
}

void MOTX_PoliceLights::Update() { StepStrobe(sirenMode, kCarStrobe, redLights, blueLights); }

void VL_PoliceSiren::Start() {
  // Empty lists pass; a null entry disables the siren.
  const auto missing = [](const engine::Ref<render::Light>& light) { return !light; };
  if (std::ranges::none_of(redLights, missing) && std::ranges::none_of(blueLights, missing)) return;
  engine::Debug::LogError("VL_PoliceSiren: a light of \"" + gameObject().name +
                          "\" is not set; the siren stays dark");
  setEnabled(false);
}

void VL_PoliceSiren::Update() { StepStrobe(sirenMode, kSirenStrobe, redLights, blueLights); }
