/*
 * Calls OnMessage with the name on each receiver GetComponentsInChildren returns, in that order.
 */
#include "platform/engine/Messages.h"

namespace engine {

void BroadcastMessage(const GameObject& root, std::string_view name) {
  for (MessageReceiver* receiver : root.GetComponentsInChildren<MessageReceiver>()) {
    receiver->OnMessage(name);
  }
}

}  // namespace engine
