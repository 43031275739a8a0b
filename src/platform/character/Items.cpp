#include "platform/character/Items.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"

namespace character {

int ItemBag::count(int id) const {
  auto it = items.find(id);
  return it == items.end() ? 0 : it->second;
}

void ItemCollection::Collect() {
  // Touched by the character and the car in one frame, or again after it was put away.
  if (gameObject().destroyQueued() || !gameObject().activeInHierarchy()) return;
  auto* bag = engine::Find<ItemBag>();
  if (!bag) {
    engine::Debug::Log("No item bag in the scene: the pick-up " + gameObject().name +
                       " is left where it lies");
    return;
  }
  for (const ItemReference& item : items) bag->AddItem(item);
  // Copied: a listener may hide or destroy this pick-up.
  const auto listeners = onUse;
  for (const auto& listener : listeners) listener();
  if (destroyAfterUse) engine::Destroy(&gameObject());
}

void ItemCollection::OnTriggerEnter(physics::Collider& other) {
  engine::GameObject* toucher = &other.gameObject();
  while (toucher->parentObject()) toucher = toucher->parentObject();
  if (toucher->CompareTag("Player") || toucher->layer == kPlayerCarLayer) Collect();
}

}  // namespace character
