/*
 * Scene objects are assembled here in layers: Node creates a named object under a parent, Point
 * also places it, and Trigger and StaticBox add a box collider to a placed point. The UI helpers
 * start from Node too, attach a component and mostly return that component, so the caller can go
 * on wiring it. Canvas takes no parent; screens hang their nodes below the object it returns.
 */
#include "content/Builders.h"

#include "platform/physics/Collider.h"

namespace content {

engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
  return engine::GameObject::Create(name, parent);
}

engine::GameObject* Point(const std::string& name, math::Vector3 at, engine::GameObject* parent) {
  engine::GameObject* o = Node(name, parent);
  o->transform().setPosition(at);
  return o;
}

engine::GameObject* Trigger(const std::string& name, math::Vector3 at, math::Vector3 size,
                            engine::GameObject* parent) {
  engine::GameObject* o = Point(name, at, parent);
  auto* volume = o->AddComponent<physics::BoxCollider>();
  // The trigger flag is what sets this volume apart from StaticBox, which leaves its collider
  // solid.
  volume->setTrigger(true);
  volume->setSize(size);
  return o;
}

engine::GameObject* StaticBox(const std::string& name, math::Vector3 at, math::Vector3 size,
                              engine::GameObject* parent) {
  engine::GameObject* o = Point(name, at, parent);
  o->AddComponent<physics::BoxCollider>()->setSize(size);
  return o;
}

engine::GameObject* Canvas(const std::string& name) {
  engine::GameObject* canvas = Node(name);
  canvas->layer = 5;  // UI
  canvas->AddComponent<ui::Canvas>();
  return canvas;
}

ui::Button* AddButton(engine::GameObject* parent, const std::string& name,
                      std::function<void()> onClick) {
  engine::GameObject* o = Node(name, parent);
  auto* button = o->AddComponent<ui::Button>();
  button->AddListener(std::move(onClick));
  return button;
}

ui::Text* AddLabel(engine::GameObject* parent, const std::string& name, const std::string& text) {
  auto* label = Node(name, parent)->AddComponent<ui::Text>();
  label->text = text;
  return label;
}

ui::Image* AddBar(engine::GameObject* parent, const std::string& name) {
  auto* bar = Node(name, parent)->AddComponent<ui::Image>();
  // Bars start empty, so a loading bar does not show progress before any is written.
  bar->fillAmount = 0;
  return bar;
}

engine::GameObject* Panel(engine::GameObject* canvas, const std::string& name,
                          const std::string& title) {
  engine::GameObject* panel = Node(name, canvas);
  AddLabel(panel, name + "Title", title);
  // The title is a child, so it hides and shows with the panel. A panel named Shop gets a title
  // object named ShopTitle.
  panel->SetActive(false);
  return panel;
}

}  // namespace content
