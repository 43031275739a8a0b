/*
 * Feeds simulated keys, pointer moves and touches to small interface and effect components, then
 * checks the clicks, texts, positions and child objects that result. Input is set first and a step
 * follows, because the components respond while the engine advances; leaving a tooltip's element
 * is the exception and takes effect at once.
 */
#include "widgets/Controls.h"

#include <gtest/gtest.h>

#include "platform/input/Buttons.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "widgets/Effects.h"

using engine::GameObject;
using math::Vector3;

namespace {

class ControlsTest : public testing_support::EngineFixture {};

TEST_F(ControlsTest, SubmitPressesTheButtonOnceOnTheNextFrame) {
  GameObject* play = GameObject::Create("Play");
  auto* button = play->AddComponent<ui::Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  play->AddComponent<VL_UIKeyEnter>();
  step();
  input::Buttons::Press("Cancel");
  step();
  EXPECT_EQ(clicks, 0);
  input::Buttons::Press("Submit");
  EXPECT_EQ(clicks, 0);
  // Three steps still give one click: a press counts for a single frame and does not repeat.
  step(3);
  EXPECT_EQ(clicks, 1);
  // A locked button ignores the key as it ignores a tap.
  button->interactable = false;
  input::Buttons::Press("Submit");
  step();
  EXPECT_EQ(clicks, 1);
}

struct TooltipCase {
  float elementX;
  // The info sits 135 to one side of the pointer: 300 + 135 = 435 for the element at 500, and 300
  // - 135 = 165 for those at -300 and 2200.
  float infoX;  // pointer at x 300
};

TEST_F(ControlsTest, ATooltipShowsBesideThePointerWhileItIsOverTheElement) {
  const TooltipCase cases[] = {{500, 435}, {-300, 165}, {2200, 165}};
  for (const TooltipCase& c : cases) {
    engine::Engine::get().Reset();
    GameObject* element = GameObject::Create("RemoveAds");
    element->transform().setPosition({c.elementX, 400, 0});
    element->AddComponent<ui::Rect>()->size = {200, 80};
    auto* hover = element->AddComponent<VL_UIShowInfoOnMouseEnter>();
    hover->info = GameObject::Create("RemoveAdsInfo");
    step();
    // The info object is created active, so it is the component that has hidden it by now.
    EXPECT_FALSE(hover->info->activeSelf());
    input::PrimaryPointer::MoveTo({300, 400});
    ui::PointerEnter(*element);
    step();
    EXPECT_TRUE(hover->info->activeSelf());
    EXPECT_EQ(hover->info->transform().position(), (Vector3{c.infoX, 350, 0})) << c.elementX;
    ui::PointerExit(*element);
    EXPECT_FALSE(hover->info->activeSelf());
  }
}

TEST_F(ControlsTest, TheSliderReadOutShowsOneDecimal) {
  auto* slider = GameObject::Create("MusicVolume")->AddComponent<ui::Slider>();
  // The reader is handed no reference to this text; it has to find it as a child of the slider.
  ui::Text* text = GameObject::Create("Value", &slider->gameObject())->AddComponent<ui::Text>();
  slider->gameObject().AddComponent<VL_UISliderTextReader>();
  // 0.46 tells rounding from cutting off, which would show 0.4.
  slider->setValue(0.46f);
  step();
  EXPECT_EQ(text->text, "0.5");
}

class EffectsTest : public testing_support::EngineFixture {
 protected:
  static GameObject* mainCamera() {
    GameObject* camera = GameObject::Create("Camera");
    // The effects are given no camera, so the tag is what lets them find this one.
    camera->tag = "MainCamera";
    camera->AddComponent<render::Camera>();
    return camera;
  }
};

TEST_F(EffectsTest, ATouchMakesASparkleTenMetresAheadThatLastsThreeSeconds) {
  mainCamera();
  auto* sparkles = GameObject::Create("Sparkles")->AddComponent<TouchParticleManager>();
  sparkles->particlePrefab = GameObject::CreateTemplate("Sparkle");
  // The middle of the screen, so the sparkle lies straight ahead of the camera with x at 0.
  input::PrimaryPointer::Press({960, 540});
  step();
  ASSERT_EQ(sparkles->transform().childCount(), 1);
  Vector3 at = sparkles->transform().GetChild(0)->position();
  EXPECT_NEAR(at.z, 10, 1e-4);
  EXPECT_NEAR(at.x, 0, 1e-4);
  // Another frame without a new press must not add a second sparkle.
  step();
  EXPECT_EQ(sparkles->transform().childCount(), 1);
  runFor(3.1f);
  EXPECT_EQ(sparkles->transform().childCount(), 0);
  // Paused, a touch makes none.
  engine::Time::setTimeScale(0);
  input::PrimaryPointer::Press({100, 100});
  step();
  EXPECT_EQ(sparkles->transform().childCount(), 0);
}

TEST_F(EffectsTest, ABillboardTurnsWithTheMainCamera) {
  GameObject* camera = mainCamera();
  auto* sign = GameObject::Create("Sign")->AddComponent<VL_TextToCameraRotation>();
  camera->transform().setEulerAngles({10, 90, 0});
  step();
  // The sign's forward matches the camera's: it points the way the camera looks, not back towards
  // it.
  Vector3 facing = sign->transform().forward();
  Vector3 looking = camera->transform().forward();
  EXPECT_NEAR(facing.x, looking.x, 1e-4);
  EXPECT_NEAR(facing.y, looking.y, 1e-4);
}

}  // namespace
