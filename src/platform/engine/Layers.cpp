/*
 * Maps layer numbers to names and back over one shared table, built on first use, that
 * SetLayerName can change.
 */
#include "platform/engine/Layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, kLayerCount>& names() {
  static std::array<std::string, kLayerCount> n = [] {
    std::array<std::string, kLayerCount> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  for (int i = 0; i < kLayerCount; ++i) {
    // Unnamed slots hold empty strings, so without this check an empty name would match slot 3 of
    // the initial table.
    if (!name.empty() && names()[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < kLayerCount ? names()[layer] : "";
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) names()[layer] = std::move(name);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  std::uint32_t mask = 0;
  for (auto n : layerNames) {
    int layer = NameToLayer(n);
    // Bit() turns -1 into layer 0, so an unknown name would otherwise add Default to the mask.
    if (layer >= 0) mask |= Bit(layer);
  }
  return mask;
}

}  // namespace engine
