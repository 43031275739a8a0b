#pragma once

#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace content {

// A balance read-out that flashes on every change and turns red when the balance goes down.
void AnimateBalance(ui::Text& label);
// Makes `camera` the one world points and sounds are placed from.
void MakeMainCamera(engine::GameObject& camera);
// Sparkles where the player touches, under `parent`.
void TouchSparkles(engine::GameObject* parent);

// The main menu's widgets: the toast line, dialog fades, a tooltip, Enter to play, sparkles.
void MenuWidgets(engine::GameObject* camera, engine::GameObject* canvas);

// Steps that work and watch the widgets: hover, keys, taps, colours, fades, slides.
std::vector<steps::Step> WidgetSteps();

}  // namespace content
