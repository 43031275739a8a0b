#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/input/Actions.h"
#include "platform/store/Resources.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/MOTX_Shared.h"

// The settings asset that holds the game's input actions.
class MOTX_InputActions : public store::ScriptableObject {
 public:
  engine::Ref<input::InputActionAsset> inputActions;

  // The "MOTX_InputActions" resource; null when it is missing or of another type.
  static MOTX_InputActions* Instance() {
    return store::Resources::Load<MOTX_InputActions>("MOTX_InputActions");
  }
};

// One row of the controls panel: an action's name and one binding's text. Pressing the row waits
// for the next key or button and makes it the binding (a composite, part after part); the reset
// puts the default back. Every row refreshes when its action's bindings change anywhere.
class MOTX_UI_RebindInput : public vehicle::MOTX_UIComponent {
 public:
  using UpdateBindingUIEvent =
      std::function<void(MOTX_UI_RebindInput&, const std::string& text,
                         const std::string& deviceLayoutName, const std::string& controlPath)>;
  using RebindEvent = std::function<void(MOTX_UI_RebindInput&, input::RebindingOperation&)>;

  engine::Ref<input::InputAction> m_Action;
  std::string m_BindingId;
  unsigned m_DisplayStringOptions = input::DisplayDefault;
  engine::Ref<ui::Text> m_ActionLabel;
  engine::Ref<ui::Text> m_BindingText;
  engine::Ref<engine::GameObject> m_RebindOverlay;
  engine::Ref<ui::Text> m_RebindText;
  UpdateBindingUIEvent m_UpdateBindingUIEvent;
  RebindEvent m_RebindStartEvent, m_RebindStopEvent;

  input::InputAction* actionReference() const { return m_Action.get(); }
  void setActionReference(input::InputAction* action);
  const std::string& bindingId() const { return m_BindingId; }
  void setBindingId(std::string id);
  void setDisplayStringOptions(unsigned options);
  void setActionLabel(ui::Text* label);
  void setBindingText(ui::Text* text);
  ui::Text* rebindPrompt() const { return m_RebindText.get(); }
  engine::GameObject* rebindOverlay() const { return m_RebindOverlay.get(); }
  UpdateBindingUIEvent& updateBindingUIEvent() { return m_UpdateBindingUIEvent; }
  RebindEvent& startRebindEvent() { return m_RebindStartEvent; }
  RebindEvent& stopRebindEvent() { return m_RebindStopEvent; }
  input::RebindingOperation* ongoingRebind() const { return m_RebindOperation.get(); }

  // False with index -1 when there is no action or id, or (with an error line) no such binding.
  bool ResolveActionAndBinding(input::InputAction*& action, int& bindingIndex) const;
  void UpdateBindingDisplay();
  void ResetToDefault();
  void StartInteractiveRebind();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void updateActionLabel();
  void performInteractiveRebind(input::InputAction& action, int bindingIndex,
                                bool allCompositeParts);
  void finish();
  static void OnActionChange(engine::Object& changed, input::InputActionChange change);

  std::unique_ptr<input::RebindingOperation> m_RebindOperation;
  static inline std::vector<MOTX_UI_RebindInput*> s_RebindActionUIs;
};

// The panel's reset button: every row back to its default binding.
class MOTX_UI_RebindInputReset : public vehicle::MOTX_UIComponent {
 public:
  std::vector<engine::Ref<MOTX_UI_RebindInput>> rebindInputs;

  void OnClick();
};
