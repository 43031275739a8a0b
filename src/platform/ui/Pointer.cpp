/*
 * Sends one pointer event to the handler components of a single object. The public functions
 * differ only in the handler method they call; deliver does the shared work, gathering the enabled
 * handlers of an active object and then calling them in component order.
 */
#include "platform/ui/Pointer.h"

#include <vector>

namespace ui {
namespace {

// Calls `event` on every enabled handler on `target`.
template <class Event>
bool deliver(engine::GameObject& target, Event event) {
  if (!target.activeInHierarchy()) return false;
  // A handler may add or destroy components, so collect first.
  std::vector<engine::Ref<engine::Component>> receivers;
  for (const auto& c : target.components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) {
      receivers.emplace_back(c.get());
    }
  }
  for (const auto& r : receivers) {
    // A receiver destroyed by an earlier handler is skipped here, while one merely disabled since
    // the collection still gets the event.
    if (engine::Component* c = r.get()) event(*dynamic_cast<PointerHandler*>(c));
  }
  return !receivers.empty();
}

}  // namespace

bool PointerDown(engine::GameObject& target, const PointerEventData& event) {
  return deliver(target, [&](PointerHandler& h) { h.OnPointerDown(event); });
}
bool PointerUp(engine::GameObject& target, const PointerEventData& event) {
  return deliver(target, [&](PointerHandler& h) { h.OnPointerUp(event); });
}
bool PointerEnter(engine::GameObject& target) {
  return deliver(target, [](PointerHandler& h) { h.OnPointerEnter(); });
}
bool PointerExit(engine::GameObject& target) {
  return deliver(target, [](PointerHandler& h) { h.OnPointerExit(); });
}

}  // namespace ui
