#pragma once

#include <string>

namespace engine {

// The number formats screens use: "F0", "F2", "F3" fixed decimals and "{0:00}" two-digit padding.
std::string FormatFixed(double value, int decimals);
std::string FormatTwoDigits(int value);

}  // namespace engine
