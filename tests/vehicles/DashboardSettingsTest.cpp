/*
 * Checks the dashboard's settings controls: dropdowns for gearbox, sound and quality, and a slider
 * for the automatic selector. Data is followed both ways: platform state is changed and the
 * control's shown value is read, then a value goes through the control and the platform state is
 * read back. The audio pause, the quality level and the registered player car are reached through
 * static calls, so a test sets the state it relies on before it looks at the control.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/input/InputManager.h"
#include "platform/render/Quality.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/VehicleFixture.h"
#include "vehicles/DashboardSettings.h"

using engine::Batch;
using engine::GameObject;
using Type = vehicle::Gearbox::TransmissionType;

namespace {

class DashboardSettingsTest : public testing_support::VehicleFixture {
 protected:
  template <class T>
  static T* withDropdown(const char* name, int options) {
    // The Batch spans the whole build, so the dropdown has its options before T starts up and
    // looks for it.
    Batch batch;
    GameObject* o = GameObject::Create(name);
    o->AddComponent<ui::Dropdown>()->options.resize(options);
    return o->AddComponent<T>();
  }
};

TEST_F(DashboardSettingsTest, GearboxDropDownShowsAndSetsTheCarsGearbox) {
  struct Case {
    Type type;
    int index;
  } cases[] = {{Type::Automatic, 0}, {Type::Automatic_DNRP, 1}, {Type::Manual, 2}};
  auto* choice = withDropdown<MOTX_UI_SetGearbox>("Gearbox", 3);
  auto* dropdown = choice->GetComponent<ui::Dropdown>();
  for (const Case& c : cases) {
    // Registering a car is enough to refresh the dropdown: no step runs between this call and the
    // check.
    vehicle::SceneManager::RegisterPlayerVehicle(GearboxOnlyCar(c.type));
    EXPECT_EQ(dropdown->value(), c.index) << int(c.type);
  }
  // This is the car from the last pass above, so the gearbox starts as Manual and the loop below
  // has to move it through the types.
  vehicle::Gearbox* box = choice->currentCarController->Gearbox();
  for (const Case& c : cases) {
    choice->GetGearbox(c.index);
    EXPECT_EQ(box->transmissionType, c.type) << c.index;
  }
  // Three entries give indices 0 to 2. Index 3 must leave the Manual set by the last pass in place
  // and log a message.
  choice->GetGearbox(3);
  EXPECT_EQ(box->transmissionType, Type::Manual);
  EXPECT_TRUE(engine::Debug::contains("no gearbox type 3"));
}

TEST_F(DashboardSettingsTest, GearboxDropDownIsReadAgainWhenShown) {
  auto* choice = withDropdown<MOTX_UI_SetGearbox>("Gearbox", 3);
  vehicle::CarController* car = GearboxOnlyCar(Type::Automatic);
  vehicle::SceneManager::RegisterPlayerVehicle(car);
  choice->gameObject().SetActive(false);
  // The type changes while the control is hidden, so 2 can appear only if showing it reads the
  // gearbox afresh.
  car->Gearbox()->transmissionType = Type::Manual;
  choice->gameObject().SetActive(true);
  EXPECT_EQ(choice->GetComponent<ui::Dropdown>()->value(), 2);
}

TEST_F(DashboardSettingsTest, AudioDropDownPausesAndResumesAllSound) {
  audio::AudioListener::setPause(true);
  auto* choice = withDropdown<MOTX_UI_SetAudio>("Audio", 2);
  ASSERT_TRUE(choice->dropdown);
  EXPECT_EQ(choice->dropdown->value(), 1);
  choice->dropdown->AddListener([choice](int) { choice->SetAudio(*choice->dropdown); });
  choice->dropdown->setValue(0);
  EXPECT_FALSE(audio::AudioListener::pause());
  choice->dropdown->setValue(1);
  EXPECT_TRUE(audio::AudioListener::pause());
}

TEST_F(DashboardSettingsTest, QualityDropDownShowsAndAppliesTheLevel) {
  render::QualitySettings::SetQualityLevel(1);
  auto* choice = withDropdown<MOTX_UI_SetQuality>("Quality", 6);
  choice->dropdown = choice->GetComponent<ui::Dropdown>();
  choice->gameObject().SetActive(false);
  choice->gameObject().SetActive(true);
  EXPECT_EQ(choice->dropdown->value(), 1);
  choice->dropdown->SetValueWithoutNotify(4);
  // The value was set without notifying listeners, so the level is applied by this direct call.
  choice->SetQualityLevel(*choice->dropdown);
  EXPECT_EQ(render::QualitySettings::GetQualityLevel(), 4);

  render::QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(render::QualitySettings::GetQualityLevel(), 4);
  EXPECT_TRUE(engine::Debug::contains("no quality level 9"));
}

TEST_F(DashboardSettingsTest, SliderMovesTheAutomaticSelector) {
  using input::AutomaticGear;
  MOTX_UI_DashboardSlider* dnrp;
  {
    Batch batch;
    GameObject* o = GameObject::Create("DNRP");
    auto* slider = o->AddComponent<ui::Slider>();
    slider->maxValue = 4;
    slider->SetValueWithoutNotify(1.7f);  // cut to N
    dnrp = o->AddComponent<MOTX_UI_DashboardSlider>();
    dnrp->slider = slider;
  }
  // 1.7 is cut to 1, where rounding would have given 2.
  EXPECT_EQ(dnrp->sliderValueOld, 1);
  auto* selector = GameObject::Create("MOTX_InputManager")->AddComponent<input::InputManager>();
  step();
  EXPECT_EQ(selector->automaticGear, AutomaticGear::D);  // unchanged value, nothing sent

  struct Case {
    float value;
    AutomaticGear gear;
  } cases[] = {{2, AutomaticGear::R},
               {3, AutomaticGear::P},
               {0, AutomaticGear::D},
               {1, AutomaticGear::N},
               {4, AutomaticGear::N}};
  // An unchanged value sends nothing, so each value here differs from the one before it, beginning
  // with the slider's 1: 1 to 2 sends R, 2 to 3 sends P, 3 to 0 sends D.
  for (const Case& c : cases) {
    dnrp->slider->setValue(c.value);
    step();
    EXPECT_EQ(selector->automaticGear, c.gear) << c.value;
  }
}

}  // namespace
