#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

// Screen elements as state: what a player would see, without pixels.
namespace ui {

// A screen's root. Its elements are laid out on a reference canvas, scaled to the screen between
// matching its width (0) and its height (1).
class Canvas : public engine::Component {
 public:
  math::Vector2 referenceResolution{1920, 1080};
  float match = 0.5f;

  // Canvas units to a pixel on a screen of that size.
  float ScaleFor(math::Vector2 screen) const;
};

// The opacity of an element and everything under it.
class CanvasGroup : public engine::Component {
 public:
  float alpha = 1;
};

// A rectangle on the canvas: x and y of its top left corner from the canvas's top left, y down.
struct Area {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(math::Vector2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
};

// An element's rectangle, in canvas units with y up. Its anchors are fractions of the parent's
// rectangle (min == max: a point, else a stretch that `size` adds to); its pivot is the point of
// its own rectangle that sits at the anchored position, which is the transform's local x and y
// from the anchors' point. An element no builder placed (`placed` off) is laid out by the front
// end.
class Rect : public engine::Component {
 public:
  math::Vector2 size{160, 40};
  math::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  bool placed = false;
  // A panel over the screen: what is behind it is dimmed and takes no presses.
  bool modal = false;
  math::Color background{0, 0, 0, 0};  // a card drawn behind what it holds; clear: none

  // Where it is inside `parent`, the area of the element above it.
  Area AreaIn(const Area& parent) const;

  // Bottom left, top left, top right, bottom right, in world space.
  std::array<math::Vector3, 4> WorldCorners() const;
};

// Where a placed element is on its canvas at the reference resolution, through every placed
// element above it; nothing when it or one above it is not placed.
std::optional<Area> CanvasArea(const engine::GameObject& element);

// Lays `element` over its parent: centred, unrotated, unscaled and, when both are laid out by a
// Rect, as large as the parent.
void StretchOverParent(engine::GameObject& element);

// A short clip on an element (a flash, a pulse) as state: whether it still plays.
class Animation : public engine::Component {
 public:
  float length = 0.5f;  // seconds of game time

  void Play();
  bool isPlaying() const;
  int playCount() const { return playCount_; }

 private:
  float startedAt_ = 0;
  int playCount_ = 0;
};

class Image : public engine::Component {
 public:
  float fillAmount = 1.0f;
  math::Color color = math::Color::white();
  std::string sprite;  // the picture shown, by name
};

// An element that shows a picture made at run time (a downloaded icon).
class RawImage : public engine::Component {
 public:
  std::shared_ptr<render::Texture> texture;
};

class Text : public engine::Component {
 public:
  std::string text;
  math::Color color = math::Color::black();
};

class Button : public engine::Component {
 public:
  bool interactable = true;
  std::string caption;  // the text shown on it, when no label under it says what it does

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // A press as the player makes it: only a shown, enabled, interactable button responds.
  bool Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

// What a button says to the player: its caption, else the text of the first shown label under it.
// Empty: it shows no text.
const std::string& Says(const Button& button);

// The first button of that object name among the loaded scenes, shown ones first.
Button* FindButton(std::string_view objectName);

}  // namespace ui
