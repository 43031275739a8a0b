#pragma once

namespace content {

// The menu scenes, the loading scene and the gameplay scene frames.
void RegisterShellAssets();
void RegisterShellScenes();

}  // namespace content
