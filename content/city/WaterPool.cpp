#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "gameplay/WaterFailure.h"
#include "platform/physics/Collider.h"

using engine::GameObject;

namespace content {

// The pool that fails the level when a car drives in, and the panel it shows.
void WaterPool(City& city) {
  city.failedPanel = Panel(city.panels, "FailedPanel", "Level failed");
  GameObject* pool = Node("WaterPool", city.root);
  pool->tag = "Water";
  pool->layer = 4;  // Water
  pool->transform().setPosition({0, 0.5f, 250});
  auto* volume = pool->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({30, 2, 30});
  pool->AddComponent<failedLevel>()->failedPanel = city.failedPanel;
}

}  // namespace content
