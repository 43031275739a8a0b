/*
 * Keeps the layer name table behind the static LayerMask calls. Lookups scan one shared array of
 * 32 slots in number order, so when two slots share a name the lower number wins.
 */
#include "platform/engine/Layers.h"

#include <array>

#include "platform/engine/ResetHook.h"

namespace engine {
namespace {

using Names = std::array<std::string, kLayerCount>;

Names builtInNames() {
  Names a;
  a[0] = "Default";
  a[1] = "TransparentFX";
  a[2] = "Ignore Raycast";
  a[4] = "Water";
  a[5] = "UI";
  return a;
}

Names& names() {
  static Names n = builtInNames();
  return n;
}

// The content names its own layers when it builds a scene; the next game starts without them.
const ResetHook reset([] { names() = builtInNames(); });

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots such as 3 hold an empty string, so an empty query would otherwise match one.
  for (int i = 0; i < kLayerCount; ++i) {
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
    // Bit(-1) would give Default's bit, so unknown names must be skipped here.
    if (layer >= 0) mask |= Bit(layer);
  }
  return mask;
}

}  // namespace engine
