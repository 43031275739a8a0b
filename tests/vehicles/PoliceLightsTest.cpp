#include "vehicles/PoliceLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Frames of 1/64 s land exactly on the times the strobe's edges are checked at.
constexpr float kFrame = 1.0f / 64;
constexpr float kStart = 0.5f;
constexpr float kRise50 = kStart + kStart * kFrame * 50;  // towards 1 at rate 50
constexpr float kFall50 = kStart - kStart * kFrame * 50;
constexpr float kFall10 = kStart - kStart * kFrame * 10;

class PoliceLightsTest : public testing_support::EngineFixture {
 protected:
  template <class Lights>
  Lights* lightsOn(GameObject* o) {
    auto* lights = o->AddComponent<Lights>();
    lights->redLights = {GameObject::Create("red", o)->AddComponent<render::Light>()};
    lights->blueLights = {GameObject::Create("blue", o)->AddComponent<render::Light>()};
    return lights;
  }
  // Runs to just before `time`, sets both lights to kStart and plays the frame ending at `time`.
  template <class Lights>
  void frameAt(Lights& lights, float time) {
    while (engine::Time::time() + kFrame < time - 1e-6f) engine::Engine::get().Step(kFrame);
    lights.redLights[0]->intensity = lights.blueLights[0]->intensity = kStart;
    engine::Engine::get().Step(kFrame);
    ASSERT_FLOAT_EQ(engine::Time::time(), time);
  }
};

struct StrobeCase {
  const char* what;
  bool siren;  // VL_PoliceSiren, else MOTX_PoliceLights
  SirenMode mode;
  float time;
  float red, blue;
};

class StrobeTest : public PoliceLightsTest, public testing::WithParamInterface<StrobeCase> {};

TEST_P(StrobeTest, MovesEachColourTheWayTheClockSays) {
  const StrobeCase& c = GetParam();
  GameObject* car = GameObject::Create("car");
  if (c.siren) {
    auto* lights = lightsOn<VL_PoliceSiren>(car);
    lights->sirenMode = c.mode;
    frameAt(*lights, c.time);
    EXPECT_FLOAT_EQ(lights->redLights[0]->intensity, c.red);
    EXPECT_FLOAT_EQ(lights->blueLights[0]->intensity, c.blue);
  } else {
    auto* lights = lightsOn<MOTX_PoliceLights>(car);
    lights->sirenMode = c.mode;
    frameAt(*lights, c.time);
    EXPECT_FLOAT_EQ(lights->redLights[0]->intensity, c.red);
    EXPECT_FLOAT_EQ(lights->blueLights[0]->intensity, c.blue);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strobe, StrobeTest,
    testing::Values(
        // Even second, tick 42: red lights, blue left alone.
        StrobeCase{"CarRedFlash", false, SirenMode::On, 2.125f, kRise50, kStart},
        // Tick 43: both fall, as fast as they rose on the car.
        StrobeCase{"CarBetweenFlashes", false, SirenMode::On, 2.1875f, kFall50, kFall50},
        // Odd second, tick 60: blue lights, red falls.
        StrobeCase{"CarBlueFlash", false, SirenMode::On, 3.0f, kFall50, kRise50},
        StrobeCase{"SirenRedFlash", true, SirenMode::On, 2.125f, kRise50, kStart},
        // The siren's flashes fade five times slower than they light.
        StrobeCase{"SirenBetweenFlashes", true, SirenMode::On, 2.1875f, kFall10, kFall10},
        StrobeCase{"SirenBlueFlash", true, SirenMode::On, 3.0f, kFall10, kRise50},
        // Off darkens everything at rate 50, at a flash time too.
        StrobeCase{"CarOff", false, SirenMode::Off, 2.125f, kFall50, kFall50},
        StrobeCase{"SirenOff", true, SirenMode::Off, 3.0f, kFall50, kFall50}),
    [](const testing::TestParamInfo<StrobeCase>& info) { return std::string(info.param.what); });

TEST_F(PoliceLightsTest, AtTimeScaleZeroTheLightsFreeze) {
  auto* lights = lightsOn<MOTX_PoliceLights>(GameObject::Create("car"));
  lights->SetSiren(true);
  step(30);
  engine::Time::setTimeScale(0);
  const float red = lights->redLights[0]->intensity, blue = lights->blueLights[0]->intensity;
  step(30);
  EXPECT_EQ(lights->redLights[0]->intensity, red);
  EXPECT_EQ(lights->blueLights[0]->intensity, blue);
}

TEST_F(PoliceLightsTest, TheCarSkipsAMissingLightAndTheSirenRefusesToStart) {
  GameObject* car = GameObject::Create("car");
  auto* lights = lightsOn<MOTX_PoliceLights>(car);
  lights->redLights.emplace_back();  // a hole in the array
  lights->SetSiren(true);
  step(200);
  EXPECT_GT(lights->blueLights[0]->intensity, 0);  // the rest still strobes

  auto* siren = lightsOn<VL_PoliceSiren>(GameObject::Create("mast"));
  siren->blueLights.emplace_back();
  siren->SetSiren(true);
  step(200);
  EXPECT_FALSE(siren->enabled());
  EXPECT_EQ(siren->redLights[0]->intensity, 0);
  const auto& log = engine::Debug::history();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const engine::LogLine& l) {
    return l.text.find("VL_PoliceSiren: a light of \"mast\" is not set") != std::string::npos;
  }));
}

}  // namespace
