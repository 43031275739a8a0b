#pragma once

#include <vector>

#include "content/steps/Steps.h"
#include "platform/engine/GameObject.h"

namespace content {

// Gives a car template its garage parts: the modification hub, the three upgrade classes, the
// final-drive upgrade and one painted body part. Every copy of the car carries them.
void EquipGarage(engine::GameObject& car);

// The showroom scene: the catalogue's cars, buying, choosing, upgrades and paint.
void BuildShowroom();
// The character selection scene.
void BuildCharacterSelection();

// The garage's scenario steps.
std::vector<steps::Step> GarageSteps();

}  // namespace content
