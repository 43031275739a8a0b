#include "platform/ui/UI.h"

namespace ui {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A listener may change the list (or destroy this button), so run a copy.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
  return true;
}

Button* FindButton(std::string_view objectName) {
  Button* hidden = nullptr;
  for (Button* b : engine::FindObjectsOfType<Button>(true)) {
    if (b->gameObject().name != objectName) continue;
    if (b->isActiveAndEnabled()) return b;
    if (!hidden) hidden = b;
  }
  return hidden;
}

}  // namespace ui
