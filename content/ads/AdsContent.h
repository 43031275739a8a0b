#pragma once

#include <string>

namespace content {

// The advert manager with its consent flow, wait panel and interstitial reloader, made by the
// splash and kept across scenes; nothing when the run's advert profile is "none".
void BuildAdvertManager();

}  // namespace content
