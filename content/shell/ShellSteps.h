#pragma once

namespace content {

// Steps for the screen (buttons, labels, bars, touch controls), the save and the advert timer.
void RegisterShellSteps();

}  // namespace content
