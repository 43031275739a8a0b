#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/store/Resources.h"
#include "platform/ui/UI.h"

// Small helpers the scene builders put screens together with.
namespace content {

engine::GameObject* Node(const std::string& name, engine::GameObject* parent = nullptr);
// An empty object at the world position `at`: a spawn point, a marker, a target to drive to.
engine::GameObject* Point(const std::string& name, math::Vector3 at, engine::GameObject* parent);
// A box trigger of `size` at the world position `at`.
engine::GameObject* Trigger(const std::string& name, math::Vector3 at, math::Vector3 size,
                            engine::GameObject* parent);
// A solid static box of `size` at the world position `at`.
engine::GameObject* StaticBox(const std::string& name, math::Vector3 at, math::Vector3 size,
                              engine::GameObject* parent);
engine::GameObject* Canvas(const std::string& name);
ui::Button* AddButton(engine::GameObject* parent, const std::string& name,
                      std::function<void()> onClick);
ui::Text* AddLabel(engine::GameObject* parent, const std::string& name, const std::string& text);
ui::Image* AddBar(engine::GameObject* parent, const std::string& name);
// A hidden pop-up panel with its title.
engine::GameObject* Panel(engine::GameObject* canvas, const std::string& name,
                          const std::string& title);

// The asset of that name, made from `args` the first time (and again after an engine reset took
// it), so every scene that asks shares one.
template <class T, class... Args>
T* Asset(const std::string& name, Args&&... args) {
  if (T* found = store::Resources::Load<T>(name)) return found;
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  T* asset = made.get();
  store::Resources::Add(name, std::move(made));
  return asset;
}

// A component found on the scene when a button is pressed, so a press never reaches a destroyed
// screen.
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
  return [ref = engine::Ref<T>(target), method] {
    if (T* t = ref.get()) (t->*method)();
  };
}

}  // namespace content
