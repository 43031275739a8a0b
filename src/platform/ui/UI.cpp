/*
 * Works out where interface elements sit and how they answer a press, with no drawing. Layout
 * climbs from an element to its canvas, then applies each placed rectangle's anchors, pivot and
 * offset on the way back down. Clip playback is derived from game time when asked, so nothing here
 * needs a per-frame update.
 */
#include "platform/ui/UI.h"

#include <cmath>
#include "platform/engine/Time.h"

#include "platform/math/Quaternion.h"

namespace ui {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A listener may change the list (or destroy this button), so run a copy.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
  // True even with no listeners. Nothing after the loop reads a member, so a listener may destroy
  // the button.
  return true;
}

// Measures half the size each way from the transform's origin; pivot and anchors play no part.
std::array<math::Vector3, 4> Rect::WorldCorners() const {
  const engine::Transform& t = transform();
  float x = size.x / 2;
  float y = size.y / 2;
  return {t.TransformPoint({-x, -y, 0}), t.TransformPoint({-x, y, 0}), t.TransformPoint({x, y, 0}),
          t.TransformPoint({x, -y, 0})};
}

// Blends in logarithms so opposite ratios cancel: half the reference width and twice its height at
// match 0.5 give exponents -1 and 1, hence a scale of 1.
float Canvas::ScaleFor(math::Vector2 screen) const {
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Area Rect::AreaIn(const Area& parent) const {
  // The parent's corners with y up, then the anchors' span and this rectangle in it.
  const float left = parent.x, bottom = parent.y + parent.height;
  const math::Vector2 low{left + anchorMin.x * parent.width, bottom - anchorMax.y * parent.height};
  const math::Vector2 high{left + anchorMax.x * parent.width, bottom - anchorMin.y * parent.height};
  const float width = high.x - low.x + size.x, height = high.y - low.y + size.y;
  const math::Vector3 at = transform().localPosition();
  // Local y points up while areas count down, so it is subtracted below. A 160 by 40 element
  // centred in 1920 by 1080 has its pivot at (960, 540) and its corner at (880, 520).
  const float pivotX = low.x + (high.x - low.x) * pivot.x + at.x;
  const float pivotY = high.y - (high.y - low.y) * pivot.y - at.y;
  return {pivotX - pivot.x * width, pivotY - (1 - pivot.y) * height, width, height};
}

namespace {

// A node with no Rect (one that groups elements) covers its parent; a canvas, even one kept under
// another object, covers the screen.
std::optional<Area> areaOf(const engine::GameObject& o) {
  const engine::Transform* parent = o.transform().parent();
  // Tested before the parent, since a canvas ends the climb whether or not it is a root.
  if (const auto* canvas = o.GetComponent<Canvas>()) {
    return Area{0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
  }
  if (!parent) return std::nullopt;
  const Rect* rect = o.GetComponent<Rect>();
  if (rect && !rect->placed) return std::nullopt;
  std::optional<Area> outer = areaOf(parent->gameObject());
  if (!outer || !rect) return outer;
  return rect->AreaIn(*outer);
}

}  // namespace

std::optional<Area> CanvasArea(const engine::GameObject& element) {
  const Rect* rect = element.GetComponent<Rect>();
  if (!rect || !rect->placed) return std::nullopt;
  return areaOf(element);
}

void StretchOverParent(engine::GameObject& element) {
  engine::Transform& t = element.transform();
  t.setLocalPosition(math::Vector3::zero());
  t.setLocalRotation(math::Quaternion::identity());
  t.setLocalScale(math::Vector3::one());
  const engine::Transform* parent = t.parent();
  const Rect* outer = parent ? parent->gameObject().GetComponent<Rect>() : nullptr;
  // The size is copied once; a later resize of the parent is not followed.
  if (Rect* inner = element.GetComponent<Rect>(); inner && outer) inner->size = outer->size;
}

void Animation::Play() {
  startedAt_ = engine::Time::time();
  ++playCount_;
}

bool Animation::isPlaying() const {
  // Without the count, a clip never started would seem to play during the first `length` seconds.
  return playCount_ > 0 && engine::Time::time() < startedAt_ + length;
}

const std::string& Says(const Button& button) {
  static const std::string nothing;
  if (!button.caption.empty()) return button.caption;
  const engine::Transform& t = button.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const engine::GameObject& child = t.GetChild(i)->gameObject();
    // Only direct children are searched, and the first shown label wins even if its text is empty.
    if (auto* text = child.GetComponent<Text>(); text && child.activeSelf()) return text->text;
  }
  return nothing;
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
