/*
 * Turns numbers into screen text through snprintf, with extra handling of the minus sign.
 */
#include "platform/engine/Format.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FormatFixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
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
