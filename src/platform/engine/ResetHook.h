#pragma once

#include <functional>

namespace engine {

// Registers a static-state service's reset with the engine; define one at namespace scope.
// `Engine::Reset` runs every registered reset, so the next game starts from a clean state.
struct ResetHook {
  explicit ResetHook(std::function<void()> reset);
};

}  // namespace engine
