#pragma once

#include <string_view>

#include "platform/engine/GameObject.h"

namespace engine {

// A component that answers messages sent by name (an animation's "Animate", a counter's
// "GetNumber"); names it does not know it ignores.
class MessageReceiver {
 public:
  virtual void OnMessage(std::string_view name) = 0;

 protected:
  ~MessageReceiver() = default;
};

// Sends `name` to every active receiver on `root` and under it, in hierarchy order.
void BroadcastMessage(const GameObject& root, std::string_view name);

}  // namespace engine
