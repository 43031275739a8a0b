#include "platform/ui/ValueControls.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

template <class T>
void notify(const std::vector<std::function<void(T)>>& listeners, T value) {
  // A listener may change the list, so run a copy.
  auto copy = listeners;
  for (auto& listener : copy) listener(value);
}

}  // namespace

int Dropdown::clamped(int value) const {
  if (options.empty()) return std::max(value, 0);
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int value) {
  int next = clamped(value);
  if (next == value_) return;
  value_ = next;
  notify(listeners_, value_);
}

float Slider::clamped(float value) const {
  // Not std::clamp: a range set the wrong way round must not be undefined.
  float v = std::max(minValue, std::min(value, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float value) {
  float next = clamped(value);
  if (next == value_) return;
  value_ = next;
  notify(listeners_, value_);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  notify(listeners_, isOn_);
}

}  // namespace ui
