#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

// Controls that hold a value the player picks: drop-downs, sliders and toggles.
namespace ui {

class Dropdown : public engine::Component {
 public:
  std::vector<std::string> options;

  int value() const { return value_; }
  // A pick as the player makes it: kept within the options; listeners hear of a change.
  void setValue(int value);
  // Shows a value without telling the listeners (a screen reflecting the current state).
  void SetValueWithoutNotify(int value) { value_ = clamped(value); }
  void AddListener(std::function<void(int)> listener) { listeners_.push_back(std::move(listener)); }

 private:
  int clamped(int value) const;

  int value_ = 0;
  std::vector<std::function<void(int)>> listeners_;
};

class Slider : public engine::Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;

  float value() const { return value_; }
  // A drag as the player makes it: kept within the range (rounded for whole numbers);
  // listeners hear of a change.
  void setValue(float value);
  void SetValueWithoutNotify(float value) { value_ = clamped(value); }
  void AddListener(std::function<void(float)> listener) {
    listeners_.push_back(std::move(listener));
  }

 private:
  float clamped(float value) const;

  float value_ = 0;
  std::vector<std::function<void(float)>> listeners_;
};

// An on/off box. Its listeners hear of every change of `isOn`.
class Toggle : public engine::Component {
 public:
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  void AddListener(std::function<void(bool)> listener) {
    listeners_.push_back(std::move(listener));
  }

 private:
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace ui
