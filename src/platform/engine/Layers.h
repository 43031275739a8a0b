#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

// A layer number outside 0-31 counts as Default: masks are 32 bits wide.
constexpr bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
constexpr int UsableLayer(int layer) { return IsLayer(layer) ? layer : 0; }

// The 32 physics and render layers, by number and by name.
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unnamed
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t Bit(int layer) { return 1u << UsableLayer(layer); }
  static constexpr std::uint32_t kEverything = 0xffffffffu;
};

}  // namespace engine
