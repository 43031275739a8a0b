#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

class StartView;

namespace content {

// The menu scenes and the loading scene, with `gameplay` building every gameplay scene.
void RegisterShellAssets();
void RegisterShellScenes(const engine::SceneBuilder& gameplay);

// Pieces the gameplay scenes share with the menus.
ui::Text* AddCoinLabel(engine::GameObject* parent);
// The pre-game countdown over `hud`, started as the level opens; it holds `player` still.
StartView* AddCountdown(engine::GameObject* hud, engine::GameObject* player);

}  // namespace content
