#pragma once

#include <string>

namespace content {

// Registers the game's assets, its scenes in build order and its scenario steps.
void RegisterGameContent();

// The tour the executable plays with no arguments: a scenario, one step per line.
extern const char* const kTourScript;

}  // namespace content
