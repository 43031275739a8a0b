#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

// Screen elements as state: what a player would see, without pixels.
namespace ui {

class Canvas : public engine::Component {};

// The opacity of an element and everything under it.
class CanvasGroup : public engine::Component {
 public:
  float alpha = 1;
};

// An element's rectangle: centred on its transform, `size` in canvas units. Its anchored position
// is the transform's local x and y.
class Rect : public engine::Component {
 public:
  math::Vector2 size{160, 40};

  // Bottom left, top left, top right, bottom right, in world space.
  std::array<math::Vector3, 4> WorldCorners() const;
};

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

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // A press as the player makes it: only a shown, enabled, interactable button responds.
  bool Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

// The first button of that object name among the loaded scenes, shown ones first.
Button* FindButton(std::string_view objectName);

}  // namespace ui
