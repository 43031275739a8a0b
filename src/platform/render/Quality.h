#pragma once

#include <string>
#include <vector>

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
};

}  // namespace render
