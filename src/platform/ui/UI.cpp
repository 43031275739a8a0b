/*
 * Runs the behaviour of the screen elements: clicks, rectangle corners, laying an element over its
 * parent, clip timing and button lookup. Nothing here ticks; an animation's state is worked out
 * from the game clock whenever it is asked for.
 */
#include "platform/ui/UI.h"

#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

namespace ui {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A listener may change the list (or destroy this button), so run a copy.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
  return true;
}

std::array<math::Vector3, 4> Rect::WorldCorners() const {
  const engine::Transform& t = transform();
  float x = size.x / 2;
  float y = size.y / 2;
  return {t.TransformPoint({-x, -y, 0}), t.TransformPoint({-x, y, 0}), t.TransformPoint({x, y, 0}),
          t.TransformPoint({x, -y, 0})};
}

void StretchOverParent(engine::GameObject& element) {
  engine::Transform& t = element.transform();
  t.setLocalPosition(math::Vector3::zero());
  t.setLocalRotation(math::Quaternion::identity());
  t.setLocalScale(math::Vector3::one());
  const engine::Transform* parent = t.parent();
  // Without a parent, or without a Rect on either side, the size stays as it was; the transform
  // has been reset by then regardless.
  const Rect* outer = parent ? parent->gameObject().GetComponent<Rect>() : nullptr;
  if (Rect* inner = element.GetComponent<Rect>(); inner && outer) inner->size = outer->size;
}

void Animation::Play() {
  startedAt_ = engine::Time::time();
  ++playCount_;
}

bool Animation::isPlaying() const {
  // The count matters early in the game: at time 0.2 a clip never played would otherwise pass as
  // playing, since 0.2 < 0 + 0.5.
  return playCount_ > 0 && engine::Time::time() < startedAt_ + length;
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
