/*
 * Holds the quality level and the shadow setting as two independent process-wide values, both put
 * back to their defaults by the reset hook. The level is an index into names().
 */
#include "platform/render/Quality.h"

#include "platform/engine/Engine.h"

namespace render {
namespace {

constexpr int kDefaultLevel = 3;  // "High"

// A function-local static is set up on first use, so it is ready whatever order the program's
// globals are built in.
int& currentLevel() {
  static int level = kDefaultLevel;
  return level;
}

QualitySettings::ShadowQuality& currentShadows() {
  static auto shadows = QualitySettings::ShadowQuality::All;
  return shadows;
}

const engine::ResetHook reset([] {
  currentLevel() = kDefaultLevel;
  currentShadows() = QualitySettings::ShadowQuality::All;
});

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> levels{"Very Low", "Low",       "Medium",
                                               "High",     "Very High", "Ultra"};
  return levels;
}

int QualitySettings::GetQualityLevel() { return currentLevel(); }

void QualitySettings::SetQualityLevel(int level) {
  // The bounds follow names(): with six entries, 6 is logged and the current level stays.
  if (level < 0 || level >= static_cast<int>(names().size())) {
    engine::Debug::LogError("QualitySettings: no quality level " + std::to_string(level));
    return;
  }
  currentLevel() = level;
}

QualitySettings::ShadowQuality QualitySettings::shadows() { return currentShadows(); }

void QualitySettings::setShadows(ShadowQuality quality) { currentShadows() = quality; }

}  // namespace render
