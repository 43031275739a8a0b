#pragma once

namespace content {

// Steps for time, scenes, the wall clock, the log, opened links, analytics and the volume.
void RegisterEngineSteps();

}  // namespace content
