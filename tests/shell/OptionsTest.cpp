/*
 * Checks that the options panels, the stored preferences and the running engine agree. The options
 * manager turns toggles and sliders into preferences and immediate changes, and the quality
 * applier carries stored values to the camera, the listener and the music. Tests that involve the
 * applier step once after making it so that it is running before the next change. The separate
 * graphics panel needs no step, because it makes its choice as soon as it is built.
 */
#include "shell/Options.h"

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Quality.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Settings.h"
#include "shell/Hooks.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using store::Prefs;

namespace {

// Fills two roles with one component: it supplies the source whose volume the options change, and
// it counts requests for the button sound.
class Music : public engine::Component, public SoundtrackService, public MenuSoundService {
 public:
  engine::Ref<audio::AudioSource> source;
  int clicks = 0;
  audio::AudioSource* SoundtrackSource() override { return source.get(); }
  void PlayMainButtonSound() override { ++clicks; }
};

class OptionsTest : public testing_support::EngineFixture {
 protected:
  // The object's name matters, because the options manager picks the controller type from it.
  static ui::Toggle* toggle(const std::string& name) {
    return GameObject::Create(name)->AddComponent<ui::Toggle>();
  }
  static ui::Slider* slider(float value) {
    auto* s = GameObject::Create("Slider")->AddComponent<ui::Slider>();
    // Set quietly, so that only the test's explicit call to the options manager has an effect.
    s->SetValueWithoutNotify(value);
    return s;
  }
  static Music* music() {
    GameObject* o = GameObject::Create("Music");
    auto* m = o->AddComponent<Music>();
    m->source = o->AddComponent<audio::AudioSource>();
    return m;
  }
};

TEST_F(OptionsTest, ControllerTypeByToggleName) {
  const struct {
    const char* name;
    int stored;
  } cases[] = {{"Touchscreen", 0}, {"Accelerometer", 1}, {"SteeringWheel", 2}, {"Joystick", 2}};
  auto* options = GameObject::Create("Options")->AddComponent<VL_OptionsManager>();
  for (const auto& c : cases) {
    // 7 is not an expected result, so each row proves that the press wrote the value.
    // SteeringWheel and Joystick share type 2.
    Prefs::SetInt("ControllerType", 7);
    options->SetControllerType(*toggle(c.name));
    EXPECT_EQ(Prefs::GetInt("ControllerType"), c.stored) << c.name;
    EXPECT_EQ(vehicle::Settings::Instance()->mobileControllerType, c.stored) << c.name;
  }
  Prefs::SetInt("ControllerType", 1);
  // An unrecognised name must keep the earlier choice, here 1, and leave a message in the log.
  options->SetControllerType(*toggle("Wheel"));
  EXPECT_EQ(Prefs::GetInt("ControllerType"), 1);
  EXPECT_TRUE(engine::Debug::contains("Unknown controller type: Wheel"));
}

// The slider sets the music at once, and the applier then halves it.
TEST_F(OptionsTest, MusicSliderEndsAtHalfWithAnApplier) {
  Music* m = music();
  auto* options = GameObject::Create("Options")->AddComponent<VL_OptionsManager>();
  options->SetMusicVolume(*slider(0.8f));
  EXPECT_FLOAT_EQ(m->source->volume, 0.8f);
  GameObject::Create("Applier")->AddComponent<VL_QualitySettingsApplier>();
  step();
  // The same 0.8 now ends as 0.8 x 0.5 = 0.4 on the source, while the preference keeps the full
  // 0.8; storing the halved value would make the music quieter each time it was applied.
  options->SetMusicVolume(*slider(0.8f));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.8f);
  EXPECT_FLOAT_EQ(m->source->volume, 0.4f);
  // The halving concerns the music only: the master volume reaches the listener as 0.3.
  options->SetMasterVolume(*slider(0.3f));
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.3f);
}

TEST_F(OptionsTest, ApplierPutsTheStoredSettingsIntoEffectBeforeTheFirstFrame) {
  Prefs::SetInt("DrawDistance", 420);
  Prefs::SetFloat("MasterVolume", 0.25f);
  Music* m = music();
  GameObject* eye = GameObject::Create("Eye");
  // The tag marks this as the main camera, the one whose draw distance the applier sets.
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<render::Camera>();
  GameObject::Create("Applier")->AddComponent<VL_QualitySettingsApplier>();
  step();
  EXPECT_FLOAT_EQ(camera->farClipPlane, 420);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(m->source->volume, 0.5f);  // nothing stored: 1 x 0.5
}

TEST_F(OptionsTest, QualityTogglesSwitchTheLevelAndEachOther) {
  auto* options = GameObject::Create("Options")->AddComponent<VL_OptionsManager>();
  options->low = toggle("Low");
  options->med = toggle("Medium");
  options->high = toggle("High");
  int changes = 0;
  options->med->AddListener([&](bool) { ++changes; });  // not told: the panel sets it quietly
  GameObject::Create("Applier")->AddComponent<VL_QualitySettingsApplier>();
  GameObject* eye = GameObject::Create("Eye");
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<render::Camera>();
  step();
  // Stored after the applier has started, so 250 can reach the camera only through the change
  // event raised by the press below.
  Prefs::SetInt("DrawDistance", 250);
  options->high->SetIsOnWithoutNotify(true);
  options->SetQuality(*options->med);
  EXPECT_EQ(render::QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(options->med->isOn());
  EXPECT_FALSE(options->high->isOn());
  EXPECT_FLOAT_EQ(camera->farClipPlane, 250);  // the change event reached the applier
  EXPECT_EQ(changes, 0);
  // Pressed again while on, it only switches off.
  Prefs::SetInt("DrawDistance", 260);
  // Medium is already on, so this press turns it off and leaves the level at 1. The camera staying
  // at 250 although 260 is now stored shows that the applier was not called.
  options->SetQuality(*options->med);
  EXPECT_FALSE(options->med->isOn());
  EXPECT_EQ(render::QualitySettings::GetQualityLevel(), 1);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 250);  // no change event this time
}

// Opening the panel shows what is stored; a stored flag is on only when it is 1.
TEST_F(OptionsTest, OpeningThePanelShowsTheStoredSettings) {
  vehicle::Settings::Instance()->mobileController = true;
  Prefs::SetInt("ControllerType", 1);
  // Any value other than 1 counts as off, so this 2 must show an unticked toggle.
  Prefs::SetInt("AntiAliasing", 2);
  Prefs::SetInt("DrawDistance", 640);
  Prefs::SetFloat("MusicVolume", 0.3f);
  render::QualitySettings::SetQualityLevel(2);
  GameObject* o = GameObject::Create("Options");
  // The panel reads the preferences when it becomes active, so it stays inactive until all its
  // controls are assigned.
  o->SetActive(false);
  auto* options = o->AddComponent<VL_OptionsManager>();
  // Adds the child object that stands for the tick; the panel shows or hides this first child for
  // the controller toggles, and the check below looks at it.
  auto checked = [](const char* name) {
    ui::Toggle* t = toggle(name);
    GameObject::Create("Check")->transform().SetParent(&t->transform());
    return t;
  };
  options->touch = checked("Touchscreen");
  options->tilt = checked("Accelerometer");
  options->joystick = checked("Joystick");
  options->low = toggle("Low");
  options->med = toggle("Medium");
  options->high = toggle("High");
  options->antiAliasing = toggle("AntiAliasing");
  options->shadows = toggle("Shadows");
  options->drawDistance = slider(0);
  // With a maximum of 1000 the stored 640 lies inside the slider's range.
  options->drawDistance->maxValue = 1000;
  options->musicVolume = slider(0);
  o->SetActive(true);
  auto shown = [](const engine::Ref<ui::Toggle>& t) {
    return t->transform().GetChild(0)->gameObject().activeSelf();
  };
  // Controller type 1 is the accelerometer, so only the tilt tick may be visible.
  EXPECT_FALSE(shown(options->touch));
  EXPECT_TRUE(shown(options->tilt));
  EXPECT_FALSE(shown(options->joystick));
  // Level 2 is this panel's High, whereas the graphics panel tested below uses level 4 for its own
  // High.
  EXPECT_TRUE(options->high->isOn());
  EXPECT_FALSE(options->low->isOn());
  EXPECT_FALSE(options->antiAliasing->isOn());
  EXPECT_FALSE(options->shadows->isOn());
  EXPECT_FLOAT_EQ(options->drawDistance->value(), 640);
  EXPECT_FLOAT_EQ(options->musicVolume->value(), 0.3f);
  EXPECT_FALSE(Prefs::HasKey("Shadows"));  // shown, not stored
}

class GraphicSettingTest : public OptionsTest {
 protected:
  HX_GraphicSetting* panel() {
    // The panel applies its choice on waking, and the batch delays that until every look has its
    // two objects.
    engine::Batch batch;
    auto* p = GameObject::Create("Graphics")->AddComponent<HX_GraphicSetting>();
    // In each look, entry 0 is shown when that quality is selected and entry 1 when it is not.
    for (HX_GraphicSetting::Look* look : {&p->lowGraphic, &p->mediumGraphic, &p->highGraphic}) {
      (*look)[0] = GameObject::Create("Selected");
      (*look)[1] = GameObject::Create("Unselected");
    }
    return p;
  }
};

TEST_F(GraphicSettingTest, NothingStoredChoosesHighWithTheButtonSound) {
  // The music object comes first because the panel asks for the button sound while it is being
  // built.
  Music* m = music();
  HX_GraphicSetting* p = panel();
  EXPECT_EQ(Prefs::GetString("QualityLevel"), "High");
  EXPECT_EQ(render::QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(m->clicks, 1);
  EXPECT_TRUE(p->highGraphic[0]->activeSelf());
  EXPECT_FALSE(p->highGraphic[1]->activeSelf());
  EXPECT_FALSE(p->lowGraphic[0]->activeSelf());
  EXPECT_TRUE(p->lowGraphic[1]->activeSelf());
}

TEST_F(GraphicSettingTest, StoredChoiceSetsItsEngineLevel) {
  const struct {
    const char* stored;
    int level;
  } cases[] = {{"Low", 1}, {"Medium", 3}, {"High", 4}, {"Ultra", 2}};
  for (const auto& c : cases) {
    // None of the three known choices maps to level 2, so a level still at 2 means that nothing
    // was applied, as expected for "Ultra".
    render::QualitySettings::SetQualityLevel(2);
    Prefs::SetString("QualityLevel", c.stored);
    HX_GraphicSetting* p = panel();
    EXPECT_EQ(render::QualitySettings::GetQualityLevel(), c.level) << c.stored;
    EXPECT_EQ(Prefs::GetString("QualityLevel"), c.stored);
    if (std::string(c.stored) == "Ultra") {
      EXPECT_TRUE(p->highGraphic[0]->activeSelf());  // the looks are left as built
    }
  }
  // "Ultra" is still stored from the last row, so this new panel starts without a known choice,
  // and an id of 5 must not replace it.
  panel()->updateGraphics(5);  // no such id: nothing changes
  EXPECT_EQ(Prefs::GetString("QualityLevel"), "Ultra");
}

}  // namespace
