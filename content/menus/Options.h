#pragma once

#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// The options panel under `parent`, hidden: control scheme, quality, draw distance, volumes,
// render options, the graphics panel, the key rows and Quit. "CloseOptions" hides it again.
engine::GameObject* OptionsPanel(engine::GameObject* parent, const std::string& name);
// What puts the stored settings into effect in a scene.
void SettingsApplier();

// Steps that check the stored settings, what they put into effect and the key bindings.
std::vector<steps::Step> OptionsSteps();

}  // namespace content
