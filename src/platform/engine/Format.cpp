#include "platform/engine/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// What printf's "%.*f" prints in the C locale, cut to 63 characters. to_chars gives the same
// digits several times faster (screens format their numbers every frame); printf keeps the
// rest: infinities, NaN, a negative precision and text too long for the buffer.
std::string Printed(double value, int decimals) {
  char buffer[64];
  if (std::isfinite(value) && decimals >= 0) {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                                         std::chars_format::fixed, decimals);
    if (ec == std::errc()) return std::string(buffer, end);
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  std::string text = Printed(value, decimals);
  // A value that rounds to zero shows no sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string FormatTwoDigits(int value) {
  char buffer[16];
  // The width in %02d counts the sign, so -5 would print as "-5"; padding the absolute value gives
  // "-05".
  if (value < 0) {
    std::snprintf(buffer, sizeof buffer, "-%02d", std::abs(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d", value);
  }
  return buffer;
}

}  // namespace engine
