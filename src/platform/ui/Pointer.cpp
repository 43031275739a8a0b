#include "platform/ui/Pointer.h"

#include <vector>

namespace ui {
namespace {

bool deliver(engine::GameObject& target, void (PointerHandler::*event)()) {
  if (!target.activeInHierarchy()) return false;
  // A handler may add or destroy components, so collect first.
  std::vector<engine::Ref<engine::Component>> receivers;
  for (const auto& c : target.components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) {
      receivers.emplace_back(c.get());
    }
  }
  for (const auto& r : receivers) {
    if (engine::Component* c = r.get()) (dynamic_cast<PointerHandler*>(c)->*event)();
  }
  return !receivers.empty();
}

}  // namespace

bool PointerDown(engine::GameObject& target) {
  return deliver(target, &PointerHandler::OnPointerDown);
}
bool PointerUp(engine::GameObject& target) { return deliver(target, &PointerHandler::OnPointerUp); }
bool PointerEnter(engine::GameObject& target) {
  return deliver(target, &PointerHandler::OnPointerEnter);
}
bool PointerExit(engine::GameObject& target) {
  return deliver(target, &PointerHandler::OnPointerExit);
}

}  // namespace ui
