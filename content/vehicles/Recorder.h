#pragma once

#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// The drive recorder on a car's add-on manager.
void EquipRecorder(engine::GameObject& addons);

// Steps of the drive recorder: record, replay (the last clip or a stored one), its mode, the
// library's clips and how close a replay ended to its recording.
std::vector<steps::Step> RecorderSteps();

}  // namespace content
