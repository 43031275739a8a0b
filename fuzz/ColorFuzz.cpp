// Stored colours in both encodings the save holds: the paint tool's Base64 floats and the vehicle
// package's "r;g;b;a" text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto store = [] {
    auto s = store::PreferenceStore::InMemory();
    store::Prefs::Install(s.get());
    return s;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // What decodes must encode and decode to the same colour, bit for bit.
  const math::Color paint = store::PaintPrefs::Decode(text);
  const math::Color again = store::PaintPrefs::Decode(store::PaintPrefs::Encode(paint));
  if (std::memcmp(&paint, &again, sizeof paint) != 0) __builtin_trap();
  store::Prefs::SetString("colour", text);
  store::VehiclePrefs::GetColor("colour", math::Color::white());
  return 0;
}
