#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace render {

// The graphics quality levels, lowest first. Headless, a level changes no pixels; it is state
// that screens show and settings read back.
class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // Applied at once (headless, nothing is expensive to change); an unknown level is refused
  // with a log line.
  static void SetQualityLevel(int level);

  // The global shadow quality, apart from the levels (a scene may lower it for a small device).
  enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
  static ShadowQuality shadows();
  static void setShadows(ShadowQuality quality);
};

// A heightmap ground: how many pixels of error its level of detail may show.
class Terrain : public engine::Component {
 public:
  float heightmapPixelError = 5;
};

}  // namespace render
