#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

// The 32 physics and render layers, by number and by name.
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unnamed
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
  static constexpr std::uint32_t kEverything = 0xffffffffu;
};

}  // namespace engine
