/*
 * Rows of the controls panel show one binding of an input action and let the player replace it or
 * put the default back. A press resolves the binding's id to an index, disables the action and
 * starts a rebinding operation, whose complete or cancel callback enables the action again,
 * refreshes the text and drops the operation. A composite runs as a chain, each finished part
 * starting the next. Enabled rows stand in one static list, through which a single change handler
 * refreshes the rows that a binding change touches.
 */
#include "vehicles/RebindInput.h"

#include <algorithm>

#include "platform/engine/Engine.h"

using input::InputAction;
using input::InputBinding;

// The binding id is kept, so the new action shows an empty binding text until an id it owns is
// set.
void MOTX_UI_RebindInput::setActionReference(InputAction* action) {
  m_Action = action;
  updateActionLabel();
  UpdateBindingDisplay();
}

void MOTX_UI_RebindInput::setBindingId(std::string id) {
  m_BindingId = std::move(id);
  UpdateBindingDisplay();
}

void MOTX_UI_RebindInput::setDisplayStringOptions(unsigned options) {
  m_DisplayStringOptions = options;
  UpdateBindingDisplay();
}

void MOTX_UI_RebindInput::setActionLabel(ui::Text* label) {
  m_ActionLabel = label;
  updateActionLabel();
}

void MOTX_UI_RebindInput::setBindingText(ui::Text* text) {
  m_BindingText = text;
  UpdateBindingDisplay();
}

// Ids rather than indices are stored, so the index is looked up on each use: an id found on the
// third binding gives 2. On failure the action may still be set, so callers must go by the
// returned bool.
bool MOTX_UI_RebindInput::ResolveActionAndBinding(InputAction*& action, int& bindingIndex) const {
  bindingIndex = -1;
  action = m_Action.get();
  if (!action || m_BindingId.empty()) return false;
  const auto& bindings = action->bindings;
  auto it = std::find_if(bindings.begin(), bindings.end(),
                         [&](const InputBinding& b) { return b.id == m_BindingId; });
  if (it == bindings.end()) {
    engine::Debug::LogError("Cannot find binding with ID '" + m_BindingId + "' on '" +
                            action->name + "'");
    return false;
  }
  bindingIndex = static_cast<int>(it - bindings.begin());
  return true;
}

void MOTX_UI_RebindInput::updateActionLabel() {
  if (m_ActionLabel) m_ActionLabel->text = m_Action ? m_Action->name : "";
}

// Does its own lookup instead of calling ResolveActionAndBinding, so an unknown id clears the text
// without logging an error on each refresh. The event fires even then, with empty strings, so
// listeners can clear what they show.
void MOTX_UI_RebindInput::UpdateBindingDisplay() {
  std::string text, deviceLayoutName, controlPath;
  if (InputAction* action = m_Action.get()) {
    const auto& bindings = action->bindings;
    auto it = std::find_if(bindings.begin(), bindings.end(),
                           [&](const InputBinding& b) { return b.id == m_BindingId; });
    if (it != bindings.end()) {
      text = action->GetBindingDisplayString(static_cast<int>(it - bindings.begin()),
                                             m_DisplayStringOptions, deviceLayoutName, controlPath);
    }
  }
  if (m_BindingText) m_BindingText->text = text;
  if (m_UpdateBindingUIEvent) m_UpdateBindingUIEvent(*this, text, deviceLayoutName, controlPath);
}

void MOTX_UI_RebindInput::ResetToDefault() {
  InputAction* action = nullptr;
  int index = -1;
  if (!ResolveActionAndBinding(action, index)) return;
  const auto& bindings = action->bindings;
  if (bindings[index].isComposite) {
    // The parts of a composite directly follow it in the list, and the overrides sit on them. With
    // a composite at 0 and parts at 1 to 4, the loop clears 1 to 4 and stops at the first binding
    // that is not a part.
    for (int i = index + 1; i < static_cast<int>(bindings.size()) && bindings[i].isPartOfComposite;
         ++i) {
      action->RemoveBindingOverride(i);
    }
  } else {
    action->RemoveBindingOverride(index);
  }
  UpdateBindingDisplay();
}

void MOTX_UI_RebindInput::StartInteractiveRebind() {
  InputAction* action = nullptr;
  int index = -1;
  if (!ResolveActionAndBinding(action, index)) return;
  if (!action->bindings[index].isComposite) {
    performInteractiveRebind(*action, index, false);
    return;
  }
  // A composite takes no input itself, so the wait begins at its first part and the completion
  // callback goes on from there. A composite without parts starts nothing.
  const int first = index + 1;
  if (first < static_cast<int>(action->bindings.size()) &&
      action->bindings[first].isPartOfComposite) {
    performInteractiveRebind(*action, first, true);
  }
}

void MOTX_UI_RebindInput::performInteractiveRebind(InputAction& action, int bindingIndex,
                                                   bool allCompositeParts) {
  // Cancelling comes before the disable because the cancel callback enables its action again; in
  // the other order a row pressed twice would start its new wait on an enabled action.
  if (m_RebindOperation) m_RebindOperation->Cancel();
  action.Disable();  // an enabled action cannot be rebound
  m_RebindOperation = std::make_unique<input::RebindingOperation>(action, bindingIndex);
  // The callbacks hold a Ref and test it first, as the row may be gone by the time the operation
  // ends.
  engine::Ref<MOTX_UI_RebindInput> self(this);
  m_RebindOperation->OnCancel([self](input::RebindingOperation& op) {
    if (!self) return;
    op.action().Enable();
    if (self->m_RebindStopEvent) self->m_RebindStopEvent(*self, op);
    if (self->m_RebindOverlay) self->m_RebindOverlay->SetActive(false);
    self->finish();
  });
  m_RebindOperation->OnComplete([self, allCompositeParts](input::RebindingOperation& op) {
    if (!self) return;
    // The action and the next index are read before finish(), which lets go of the operation they
    // come from.
    InputAction& rebound = op.action();
    const int next = op.bindingIndex() + 1;
    rebound.Enable();
    if (self->m_RebindOverlay) self->m_RebindOverlay->SetActive(false);
    if (self->m_RebindStopEvent) self->m_RebindStopEvent(*self, op);
    self->finish();
    // With parts at 1 to 4, completing 1 starts 2, and so on until index 5 is past the end or not
    // a part. Cancelling any part ends the chain, but the parts already bound keep their new
    // input.
    if (allCompositeParts && next < static_cast<int>(rebound.bindings.size()) &&
        rebound.bindings[next].isPartOfComposite) {
      self->performInteractiveRebind(rebound, next, true);
    }
  });

  const InputBinding& binding = action.bindings[bindingIndex];
  const std::string prefix =
      binding.isPartOfComposite ? "Binding '" + binding.name + "'. " : std::string();
  if (m_RebindOverlay) m_RebindOverlay->SetActive(true);
  if (m_RebindText) {
    const std::string& expected = m_RebindOperation->expectedControlType();
    m_RebindText->text = prefix + (expected.empty() ? "Waiting for input..."
                                                    : "Waiting for " + expected + " input...");
  }
  // The row's own text serves as the prompt only when no overlay, prompt text or start handler can
  // show the wait; finish() later puts the binding text back.
  if (!m_RebindOverlay && !m_RebindText && !m_RebindStartEvent && m_BindingText) {
    m_BindingText->text = "<Waiting...>";
  }
  // Listeners receive the operation before it begins to wait.
  if (m_RebindStartEvent) m_RebindStartEvent(*this, *m_RebindOperation);
  m_RebindOperation->Start();
}

// Refreshes and lets go of the operation; it is destroyed after its callback has run.
void MOTX_UI_RebindInput::finish() {
  UpdateBindingDisplay();
  m_RebindOperation.reset();
}

void MOTX_UI_RebindInput::OnEnable() {
  // The first enabled row subscribes the shared handler and the last one to leave removes it, so
  // each change is handled once however many rows are open.
  if (s_RebindActionUIs.empty()) {
    input::InputSystem::onActionChange.add<&MOTX_UI_RebindInput::OnActionChange>();
  }
  s_RebindActionUIs.push_back(this);
  updateActionLabel();
  UpdateBindingDisplay();
}

// A row closed while it waits lets go of the wait; its action works again and the overlay is not
// left up for the next time the panel opens.
void MOTX_UI_RebindInput::OnDisable() {
  if (m_RebindOperation) {
    // The action is reached through the operation, so it must be enabled before the reset.
    m_RebindOperation->action().Enable();
    m_RebindOperation.reset();
    if (m_RebindOverlay) m_RebindOverlay->SetActive(false);
  }
  std::erase(s_RebindActionUIs, this);
  if (s_RebindActionUIs.empty()) {
    input::InputSystem::onActionChange.remove<&MOTX_UI_RebindInput::OnActionChange>();
  }
}

// The changed object may be an action, a map or a whole asset. The casts climb from whichever it
// is to its map and asset, so a change to one action also refreshes rows whose actions share that
// map or asset.
void MOTX_UI_RebindInput::OnActionChange(engine::Object& changed, input::InputActionChange change) {
  if (change != input::InputActionChange::BoundControlsChanged) return;
  auto* action = dynamic_cast<InputAction*>(&changed);
  auto* map = action ? action->actionMap() : dynamic_cast<input::InputActionMap*>(&changed);
  auto* asset = map ? map->asset() : dynamic_cast<input::InputActionAsset*>(&changed);
  // A refresh may change the list (an event handler closing the panel), so walk a copy.
  const std::vector<MOTX_UI_RebindInput*> rows = s_RebindActionUIs;
  for (MOTX_UI_RebindInput* row : rows) {
    InputAction* own = row->m_Action.get();
    if (!own) continue;
    if (own == action || (map && own->actionMap() == map) ||
        (asset && own->actionMap() && own->actionMap()->asset() == asset)) {
      row->UpdateBindingDisplay();
    }
  }
}

void MOTX_UI_RebindInputReset::OnClick() {
  // Entries whose row is gone are skipped, and a row whose binding can't be found doesn't keep the
  // others from resetting.
  for (auto& row : rebindInputs) {
    if (row) row->ResetToDefault();
  }
}
