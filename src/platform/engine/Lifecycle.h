#pragma once

// Engine-internal: how scene objects tell the loop about changes. Not for game code.

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine::lifecycle {

bool batching();
void objectCreated(GameObject& object);
void componentAttached(Component& component);
// Runs Awake/OnEnable or OnDisable down the hierarchy after its active state changed.
void activeChanged(GameObject& object, bool nowActive);
void enabledChanged(Component& component);
Scene& activeScene();
Scene& persistentScene();
GameObject& adoptTemplate(std::unique_ptr<GameObject> object);
registry::Table& registryTable();

}  // namespace engine::lifecycle
