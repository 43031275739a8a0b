/*
 * Stores booleans and colours through Prefs, with two separate text formats for colours.
 * VehiclePrefs writes four decimal numbers joined by semicolons; PaintPrefs packs the floats into
 * 17 bytes and writes them as Base64. Neither reader understands the other's text, so a colour
 * must be read through the class that wrote it.
 */
#include "platform/store/PreferenceUtilities.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/store/PreferenceStore.h"

namespace store {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and a short last group is padded with '='. The 17 bytes of a
// colour give 24 characters, the last one '='.
std::string base64(const std::uint8_t* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    std::uint32_t chunk = data[i] << 16;
    if (i + 1 < size) chunk |= data[i + 1] << 8;
    if (i + 2 < size) chunk |= data[i + 2];
    out += kBase64[(chunk >> 18) & 63];
    out += kBase64[(chunk >> 12) & 63];
    out += i + 1 < size ? kBase64[(chunk >> 6) & 63] : '=';
    out += i + 2 < size ? kBase64[chunk & 63] : '=';
  }
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out;
  std::uint32_t chunk = 0;
  int bits = 0;
  for (char c : text) {
    const char* pos = std::strchr(kBase64, c);
    // strchr also matches the terminator of kBase64, so a NUL has to be ruled out here or it would
    // count as digit 64.
    if (c == '=' || c == '\0' || !pos) break;
    chunk = (chunk << 6) | static_cast<std::uint32_t>(pos - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((chunk >> bits) & 0xff);
    }
  }
  return out;
}

void putFloat(std::uint8_t* at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float getFloat(const std::string& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset + i])) << (8 * i);
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

bool VehiclePrefs::GetBool(const std::string& key, bool def) {
  // Without this check a missing key would read as 0 and def would be lost. A key holding another
  // kind still gives false, not def.
  if (!Prefs::HasKey(key)) return def;
  return Prefs::GetInt(key) == 1;
}

void VehiclePrefs::SetBool(const std::string& key, bool value) {
  Prefs::SetInt(key, value ? 1 : 0);
}

math::Color VehiclePrefs::GetColor(const std::string& key, math::Color def) {
  std::string text = Prefs::GetString(key);
  math::Color c;
  // A missing key reads as empty text, which matches no number and so gives def.
  if (std::sscanf(text.c_str(), "%f;%f;%f;%f", &c.r, &c.g, &c.b, &c.a) != 4) return def;
  return c;
}

void VehiclePrefs::SetColor(const std::string& key, math::Color value) {
  char buffer[96];
  // Nine significant digits bring a finite float back exactly.
  std::snprintf(buffer, sizeof buffer, "%.9g;%.9g;%.9g;%.9g", value.r, value.g, value.b, value.a);
  Prefs::SetString(key, buffer);
}

std::string PaintPrefs::Encode(math::Color value) {
  // Byte 0 stays zero as the tag, so the floats start at offset 1.
  std::array<std::uint8_t, 17> bytes{};
  putFloat(&bytes[1], value.r);
  putFloat(&bytes[5], value.g);
  putFloat(&bytes[9], value.b);
  putFloat(&bytes[13], value.a);
  return base64(bytes.data(), bytes.size());
}

math::Color PaintPrefs::Decode(const std::string& text) {
  std::string bytes = unbase64(text);
  if (bytes.size() < 17) return math::Color::clear();
  return {getFloat(bytes, 1), getFloat(bytes, 5), getFloat(bytes, 9), getFloat(bytes, 13)};
}

math::Color PaintPrefs::GetColor(const std::string& key) { return Decode(Prefs::GetString(key)); }
void PaintPrefs::SetColor(const std::string& key, math::Color value) {
  Prefs::SetString(key, Encode(value));
}

}  // namespace store
