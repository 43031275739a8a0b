/*
 * Builds the objects and widgets that scenes are put together from. Node creates the object, Point
 * positions it, and Trigger and StaticBox add a collider on top; the widget helpers return the
 * component instead of the object so that a caller can wire it at once. Screen placement goes
 * through Place, which gives an element one anchor point. Fill and ModalPanel then overwrite or
 * extend what Place wrote, so their own writes have to come after it.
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
                      const std::string& caption, std::function<void()> onClick) {
  engine::GameObject* o = Node(name, parent);
  auto* button = o->AddComponent<ui::Button>();
  button->caption = caption;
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
  bar->fillAmount = 0;
  return bar;
}

ui::Rect* Place(engine::GameObject* element, Anchor anchor, math::Vector2 at, math::Vector2 size) {
  const int i = static_cast<int>(anchor);
  // Anchor runs row by row, three to a row, so the remainder is the column and the quotient the
  // row from the top. Right is 5: 5 % 3 = 2 gives x = 1, and 5 / 3 = 1 gives y = 0.5. Reordering
  // the enum would move elements.
  const math::Vector2 point{static_cast<float>(i % 3) / 2, 1 - static_cast<float>(i / 3) / 2};
  auto* rect = element->GetComponent<ui::Rect>();
  if (!rect) rect = element->AddComponent<ui::Rect>();
  rect->anchorMin = rect->anchorMax = rect->pivot = point;
  rect->size = size;
  rect->placed = true;
  // Only x and y are replaced; the element keeps its depth.
  element->transform().setLocalPosition({at.x, at.y, element->transform().localPosition().z});
  return rect;
}

void LayOut(engine::GameObject& screen, std::span<const Spot> spots) {
  for (const Spot& spot : spots) {
    engine::Transform* t = screen.transform().Find(spot.path);
    // A path with no match is skipped silently, so the children must exist before the layout runs.
    if (!t) continue;
    Place(&t->gameObject(), spot.anchor, spot.at, spot.size);
    auto* button = t->gameObject().GetComponent<ui::Button>();
    // The first character is read to test for an empty caption, so a button's spot needs a real
    // string, not null.
    if (button && *spot.caption) button->caption = spot.caption;
  }
}

ui::Rect* Fill(engine::GameObject* element) {
  ui::Rect* rect = Place(element, Anchor::Centre, {0, 0}, {0, 0});
  // Spreads the single centre point from Place to the parent's opposite corners; the pivot stays
  // at the centre.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  return rect;
}

void ModalPanel(engine::GameObject* panel) {
  ui::Rect* rect = Place(panel, Anchor::Centre, {0, 0}, {1100, 680});
  rect->modal = true;
  rect->background = kPanelColour;
}

engine::GameObject* Panel(engine::GameObject* canvas, const std::string& name,
                          const std::string& title) {
  engine::GameObject* panel = Node(name, canvas);
  ModalPanel(panel);
  Place(AddLabel(panel, name + "Title", title), Anchor::Top, {0, -30}, {1000, 90});
  panel->SetActive(false);
  return panel;
}

}  // namespace content
