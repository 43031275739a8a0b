#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"

// Screen elements as state: what a player would see, without pixels.
namespace ui {

class Canvas : public engine::Component {};

class Image : public engine::Component {
 public:
  float fillAmount = 1.0f;
  math::Color color = math::Color::white();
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
