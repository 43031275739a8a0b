#include "platform/render/Quality.h"

#include "platform/engine/Log.h"

namespace render {
namespace {

int& currentLevel() {
  static int level = 3;  // "High"
  return level;
}

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> levels{"Very Low", "Low",       "Medium",
                                               "High",     "Very High", "Ultra"};
  return levels;
}

int QualitySettings::GetQualityLevel() { return currentLevel(); }

void QualitySettings::SetQualityLevel(int level) {
  if (level < 0 || level >= static_cast<int>(names().size())) {
    engine::Debug::LogError("QualitySettings: no quality level " + std::to_string(level));
    return;
  }
  currentLevel() = level;
}

}  // namespace render
