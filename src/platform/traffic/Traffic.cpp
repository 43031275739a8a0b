/*
 * Fetches the settings from the engine's services on each call.
 */
#include "platform/traffic/Traffic.h"

#include "platform/engine/Engine.h"

namespace traffic {

Settings& Settings::Instance() { return engine::Engine::get().service<Settings>(); }

}  // namespace traffic
