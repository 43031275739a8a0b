#pragma once

#include <string>

#include "platform/math/Color.h"

namespace store {

// The vehicle package's helpers for booleans (1 or 0; true only for exactly 1) and colours.
class VehiclePrefs {
 public:
  static bool GetBool(const std::string& key, bool def = false);
  static void SetBool(const std::string& key, bool value);
  static math::Color GetColor(const std::string& key, math::Color def);
  static void SetColor(const std::string& key, math::Color value);
};

// The paint tool's colour encoding: Base64 of a float-array tag byte (0) and four little-endian
// IEEE floats r, g, b, a. A missing or short value reads as (0, 0, 0, 0).
class PaintPrefs {
 public:
  static math::Color GetColor(const std::string& key);
  static void SetColor(const std::string& key, math::Color value);
  static std::string Encode(math::Color value);
  static math::Color Decode(const std::string& text);
};

}  // namespace store
