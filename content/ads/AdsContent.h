#pragma once

#include "platform/engine/GameObject.h"

class TimerScriptAD;

namespace content {

// The advert manager with its consent flow, wait panel and interstitial reloader, made by the
// splash and kept across scenes; nothing when the run's advert profile is "none".
void BuildAdvertManager();
// The menus' interstitial reloader.
void BuildMenuAdverts();
// The city's reloader, the timed advert panel of its advert timer, and the medium banner of its
// pause panel.
void BuildCityAdverts(engine::GameObject* panels, engine::GameObject* pausePanel,
                      TimerScriptAD& timer);

}  // namespace content
