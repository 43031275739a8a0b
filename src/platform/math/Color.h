#pragma once

#include <string>

namespace math {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;

  // "RGBA(0.500, 0.500, 0.500, 1.000)": the text form colours are keyed by in the save.
  std::string ToString() const;
};

}  // namespace math
