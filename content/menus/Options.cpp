/*
 * Builds the options panel as a tree of named nodes and wires its controls to the components that
 * act on them. OptionsPanel makes the panel and its VL_OptionsManager first; the helpers then hang
 * toggles and sliders on the panel and hand those the manager keeps back through its fields. The
 * lambdas hold their targets through Ref and test it at the press, so a callback whose target is
 * gone does nothing. The graphics buttons and key rows work through components of their own, apart
 * from the manager. SettingsApplier stands alone and needs no panel.
 */
#include "content/menus/Options.h"

#include <string>

#include "content/Builders.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ValueControls.h"
#include "shell/Options.h"
#include "vehicles/RebindInput.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

// The press comes from a ui::Button on the same object as the toggle. The listener does not change
// the toggle's state: flipping it is left to `onPress`, so a plain on/off option and a choice
// among several can share this helper.
ui::Toggle* AddToggle(GameObject* parent, const std::string& name, const std::string& caption,
                      std::function<void(ui::Toggle&)> onPress) {
  GameObject* box = Node(name, parent);
  auto* toggle = box->AddComponent<ui::Toggle>();
  Node(name + "Check", box);
  auto* button = box->AddComponent<ui::Button>();
  button->caption = caption;
  button->AddListener([t = Ref(toggle), onPress] {
    if (t) onPress(*t);
  });
  return toggle;
}

// The limits are set before the listener is joined, so setting them cannot reach `onChange`. The
// float handed to the listener is ignored; the handler gets the slider itself and reads what it
// needs from that.
ui::Slider* AddSlider(GameObject* parent, const std::string& name, float low, float high,
                      std::function<void(ui::Slider&)> onChange) {
  auto* slider = Node(name, parent)->AddComponent<ui::Slider>();
  slider->minValue = low;
  slider->maxValue = high;
  slider->AddListener([s = Ref(slider), onChange](float) {
    if (s) onChange(*s);
  });
  return slider;
}

// A render option: a press flips it and the panel stores it.
ui::Toggle* RenderToggle(GameObject* parent, VL_OptionsManager* options, const std::string& name,
                         const std::string& caption,
                         void (VL_OptionsManager::*store)(ui::Toggle&)) {
  // The flip comes before the store, so `store` sees the new state: a press on an option that is
  // off passes a toggle that is already on. SetIsOnWithoutNotify leaves the toggle's own listeners
  // out of it, and the store is called directly instead.
  return AddToggle(parent, name, caption, [o = Ref(options), store](ui::Toggle& t) {
    t.SetIsOnWithoutNotify(!t.isOn());
    if (o) (o.get()->*store)(t);
  });
}

void ControlToggles(GameObject* panel, VL_OptionsManager* options) {
  // Unlike RenderToggle, this press does not flip the toggle. The manager gets the pressed toggle
  // and decides what the three should show, as turning one on concerns the others too.
  auto pick = [o = Ref(options)](ui::Toggle& t) {
    if (o) o->SetControllerType(t);
  };
  options->touch = AddToggle(panel, "Touchscreen", "Touch", pick);
  options->tilt = AddToggle(panel, "Accelerometer", "Tilt", pick);
  options->joystick = AddToggle(panel, "Joystick", "Joystick", pick);
  auto quality = [o = Ref(options)](ui::Toggle& t) {
    if (o) o->SetQuality(t);
  };
  options->low = AddToggle(panel, "Low", "Low", quality);
  options->med = AddToggle(panel, "Medium", "Medium", quality);
  options->high = AddToggle(panel, "High", "High", quality);
}

void Sliders(GameObject* panel, VL_OptionsManager* options) {
  // Turns a manager setter into a slider listener. The returned lambda copies the Ref and the
  // member pointer, so it stays valid after this function and `call` itself are gone.
  auto call = [o = Ref(options)](void (VL_OptionsManager::*set)(ui::Slider&)) {
    return [o, set](ui::Slider& s) {
      if (o) (o.get()->*set)(s);
    };
  };
  options->drawDistance =
      AddSlider(panel, "DrawDistance", 100, 1000, call(&VL_OptionsManager::SetDrawDistance));
  options->masterVolume =
      AddSlider(panel, "MasterVolume", 0, 1, call(&VL_OptionsManager::SetMasterVolume));
  options->musicVolume =
      AddSlider(panel, "MusicVolume", 0, 1, call(&VL_OptionsManager::SetMusicVolume));
}

void RenderToggles(GameObject* panel, VL_OptionsManager* options) {
  options->antiAliasing = RenderToggle(panel, options, "AntiAliasing", "Anti-aliasing",
                                       &VL_OptionsManager::SetAntiAliasing);
  options->shadows =
      RenderToggle(panel, options, "Shadows", "Shadows", &VL_OptionsManager::SetShadows);
  // The toggles from here on are not kept in a manager field; the manager meets them only as the
  // argument of their setter when they are pressed.
  RenderToggle(panel, options, "LensFlare", "Lens flare", &VL_OptionsManager::SetLensFlare);
  RenderToggle(panel, options, "Bloom", "Bloom", &VL_OptionsManager::SetBloom);
  RenderToggle(panel, options, "MotionBlur", "Motion blur", &VL_OptionsManager::SetMotionBlur);
  RenderToggle(panel, options, "AO", "Ambient light", &VL_OptionsManager::SetAO);
  RenderToggle(panel, options, "RTReflections", "Reflections",
               &VL_OptionsManager::SetRTReflections);
  RenderToggle(panel, options, "SSR", "Screen reflections", &VL_OptionsManager::SetSSR);
}

void GraphicsPanel(GameObject* panel) {
  GameObject* graphics = Node("GraphicsPanel", panel);
  auto* setting = graphics->AddComponent<HX_GraphicSetting>();
  // These are pointers to the setting's own members, so the nodes assigned in the loop land in the
  // component. The order must match `names` and the number passed to updateGraphics: id 1 fills
  // mediumGraphic, names the button GraphicsMedium and calls updateGraphics(1). In each look, slot
  // 0 is the selected mark and slot 1 the unselected one.
  HX_GraphicSetting::Look* looks[] = {&setting->lowGraphic, &setting->mediumGraphic,
                                      &setting->highGraphic};
  const char* names[] = {"Low", "Medium", "High"};
  for (int id = 0; id < 3; ++id) {
    GameObject* button = &AddButton(graphics, std::string("Graphics") + names[id], names[id],
                                    [s = Ref(setting), id] {
                                      if (s) s->updateGraphics(id);
                                    })
                              ->gameObject();
    (*looks[id])[0] = Node(std::string("Graphics") + names[id] + "Selected", button);
    (*looks[id])[1] = Node(std::string("Graphics") + names[id] + "Unselected", button);
  }
}

// One row per driving action. The Drive row prompts in an overlay; the others show
// "<Waiting...>" in their own text while they wait.
MOTX_UI_RebindInput* KeyRow(GameObject* panel, const std::string& action, bool overlay) {
  // An action that is not found leaves the row with a null action and an empty binding id. One
  // that is found must have at least one binding, because front() is taken without a check.
  input::InputAction* bound = DrivingControls()->inputActions->FindAction(action);
  GameObject* rowObject = Node("Rebind" + action, panel);
  auto* row = rowObject->AddComponent<MOTX_UI_RebindInput>();
  row->m_Action = bound;
  row->m_BindingId = bound ? bound->bindings.front().id : "";
  row->m_ActionLabel = AddLabel(rowObject, action + "Label", "");
  row->m_BindingText = AddLabel(rowObject, action + "Binding", "");
  if (overlay) {
    GameObject* shown = Node(action + "RebindOverlay", rowObject);
    row->m_RebindText = AddLabel(shown, action + "RebindPrompt", "");
    // Hidden until a rebind needs it. The prompt label is a child of this object, so showing the
    // overlay shows the prompt with it. Rows without an overlay leave both fields unset.
    shown->SetActive(false);
    row->m_RebindOverlay = shown;
  }
  auto* rebind = rowObject->AddComponent<ui::Button>();
  rebind->caption = "Change key";  // over the action's name
  rebind->AddListener(Call(row, &MOTX_UI_RebindInput::StartInteractiveRebind));
  AddButton(rowObject, "Reset" + action, "Reset", Call(row, &MOTX_UI_RebindInput::ResetToDefault));
  return row;
}

void KeyRows(GameObject* panel) {
  GameObject* keys = Node("KeyRows", panel);
  // Holds every row made below, so the single reset button can reach them all. A row built
  // elsewhere would have to be added to rebindInputs to be reset with them.
  auto* reset = keys->AddComponent<MOTX_UI_RebindInputReset>();
  for (const char* action : {"Drive", "Handbrake", "Boost"}) {
    // The action is turned into a std::string for the test, since comparing two char pointers
    // would compare addresses and not letters.
    reset->rebindInputs.emplace_back(KeyRow(keys, action, std::string(action) == "Drive"));
  }
  AddButton(keys, "ResetAllKeys", "Reset keys", Call(reset, &MOTX_UI_RebindInputReset::OnClick));
}

}  // namespace

GameObject* OptionsPanel(GameObject* parent, const std::string& name) {
  // Lives until the function returns, so it spans the whole build, including the final hide.
  engine::Batch batch;
  GameObject* panel = Node(name, parent);
  // Must come before the helpers: they write toggles and sliders into its fields and capture it in
  // their callbacks.
  auto* options = panel->AddComponent<VL_OptionsManager>();
  ControlToggles(panel, options);
  Sliders(panel, options);
  RenderToggles(panel, options);
  GraphicsPanel(panel);
  KeyRows(panel);
  AddButton(panel, "QuitGame", "Quit", Call(options, &VL_OptionsManager::QuitGame));
  // Closing only hides the panel, so its controls and their wiring are still there when it is
  // shown again.
  AddButton(panel, "CloseOptions", "X", [panel = Ref(panel)] {
    if (panel) panel->SetActive(false);
  });
  panel->SetActive(false);
  return panel;
}

void SettingsApplier() { Node("QualitySettings")->AddComponent<VL_QualitySettingsApplier>(); }

}  // namespace content
