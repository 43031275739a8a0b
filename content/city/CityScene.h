#pragma once

namespace content {

// The small city the gameplay scenes share: roads, buildings, a water pool, parked cars, the
// walking character with the two control sets, and the gameplay panels.
void BuildCity();

}  // namespace content
