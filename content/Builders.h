#pragma once

#include <functional>
#include <memory>
#include <span>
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
// A button saying `caption`; one a screen's layout table captions leaves it out.
ui::Button* AddButton(engine::GameObject* parent, const std::string& name,
                      const std::string& caption, std::function<void()> onClick);
inline ui::Button* AddButton(engine::GameObject* parent, const std::string& name,
                             std::function<void()> onClick) {
  return AddButton(parent, name, "", std::move(onClick));
}
ui::Text* AddLabel(engine::GameObject* parent, const std::string& name, const std::string& text);
ui::Image* AddBar(engine::GameObject* parent, const std::string& name);
// Where a screen element sits on its parent, as a phone layout names it.
enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
// Places `element` by `anchor` (also its pivot): `at` from there in canvas units (y up), `size`.
ui::Rect* Place(engine::GameObject* element, Anchor anchor, math::Vector2 at, math::Vector2 size);
template <class Element>
ui::Rect* Place(Element* element, Anchor anchor, math::Vector2 at, math::Vector2 size) {
  return Place(&element->gameObject(), anchor, at, size);
}
inline constexpr math::Color kPanelColour{0.11f, 0.16f, 0.25f, 0.96f};
inline constexpr math::Color kCardColour{0.16f, 0.24f, 0.38f, 0.92f};
// One element of a screen's layout: the child at `path` under the screen, its caption when it is
// a button (empty: as it is), where it goes.
struct Spot {
  const char* path;
  const char* caption;
  Anchor anchor;
  math::Vector2 at, size;
};
// Places each spot's element that `screen` has.
void LayOut(engine::GameObject& screen, std::span<const Spot> spots);
// Lays `element` over the whole of its parent.
ui::Rect* Fill(engine::GameObject* element);
// Lays `panel` out as a pop-up: centred over the dimmed screen, which takes no presses.
void ModalPanel(engine::GameObject* panel);
// A hidden pop-up panel with its title, centred over the dimmed screen.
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
