#include "platform/character/Items.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"

namespace character {

int ItemManager::count(int id) const {
  auto it = items.find(id);
  return it == items.end() ? 0 : it->second;
}

bool ItemManager::validArea(int area, const char* call) const {
  if (area >= 0 && area < equipAreas) return true;
  engine::Debug::LogWarning(std::string("ItemManager.") + call + ": no equip area " +
                            std::to_string(area) + " on \"" + gameObject().name + "\"");
  return false;
}

void ItemManager::UnequipCurrentEquipedItem(int area, bool /*immediate*/) {
  if (!validArea(area, "UnequipCurrentEquipedItem")) return;
  held_.resize(equipAreas);
  if (!held_[area]) return;
  if (held_[area]->model) held_[area]->model->SetActive(false);
  held_[area].reset();
}

void ItemManager::EquipItemToEquipSlot(int area, int slot, const ItemDefinition& item,
                                       bool /*autoEquip*/, bool immediate) {
  if (!validArea(area, "EquipItemToEquipSlot")) return;
  if (slot != 0) {
    engine::Debug::LogWarning("ItemManager.EquipItemToEquipSlot: no slot " + std::to_string(slot) +
                              " in equip area " + std::to_string(area));
    return;
  }
  UnequipCurrentEquipedItem(area, true);
  held_[area] = item;
  if (item.model) item.model->SetActive(true);
  lastEquipAnimated_ = !immediate;
}

const ItemDefinition* ItemManager::currentItem(int area) const {
  if (area < 0 || area >= static_cast<int>(held_.size()) || !held_[area]) return nullptr;
  return &*held_[area];
}

void ItemCollection::Collect() {
  // Touched by the character and the car in one frame, or again after it was put away.
  if (gameObject().destroyQueued() || !gameObject().activeInHierarchy()) return;
  // The player's: hidden while they drive, and still the one a car's pick-up goes to.
  auto* carrier = engine::FindIncludingDisabled<ItemManager>();
  if (!carrier) {
    engine::Debug::Log("No item manager in the scene: the pick-up " + gameObject().name +
                       " is left where it lies");
    return;
  }
  for (const ItemReference& item : items) carrier->AddItem(item);
  // By index: a listener may add to the list (a destroyed pick-up goes at the frame's end).
  for (std::size_t i = 0, n = onUse.size(); i < n && i < onUse.size(); ++i) onUse[i]();
  if (destroyAfterUse) engine::Destroy(&gameObject());
}

void ItemCollection::OnTriggerEnter(physics::Collider& other) {
  engine::GameObject* toucher = &other.gameObject();
  while (toucher->parentObject()) toucher = toucher->parentObject();
  if (toucher->CompareTag("Player") || toucher->layer == kPlayerCarLayer) Collect();
}

}  // namespace character
