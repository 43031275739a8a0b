#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// The character controller's items: what an item is, the item manager that carries a
// character's items and puts one in its hands, and a pick-up (or dropped loot container) that
// gives its items to the player's item manager when the walking player or the player's car
// touches it.
namespace character {

// One item: guns and loot alike. `dropObject` is the pick-up that carries one into the world,
// `model` what the hands show while it is equipped; either may be empty.
struct ItemDefinition {
  int id = 0;
  std::string name;
  bool stackable = true;
  engine::Ref<engine::GameObject> dropObject{};
  engine::Ref<engine::GameObject> model{};
};

struct ItemReference {
  int id = 0;
  int amount = 1;
};

// A character's items, counted by id, and the one in hand per equip area. Each area has the one
// slot 0, and no item is swapped by the manager itself, so the auto-equip mark changes nothing.
class ItemManager : public engine::Component {
 public:
  int equipAreas = 1;
  std::map<int, int> items;

  void AddItem(const ItemReference& item) { items[item.id] += item.amount; }
  int count(int id) const;

  void UnequipCurrentEquipedItem(int area, bool immediate);
  // Puts `item` in slot `slot` of `area` and takes it in hand, with the equip animation unless
  // `immediate`.
  void EquipItemToEquipSlot(int area, int slot, const ItemDefinition& item, bool autoEquip,
                            bool immediate);

  // The item in hand in `area`; null when none is (or the area does not exist).
  const ItemDefinition* currentItem(int area) const;
  bool lastEquipAnimated() const { return lastEquipAnimated_; }

 private:
  bool validArea(int area, const char* call) const;

  std::vector<std::optional<ItemDefinition>> held_;
  bool lastEquipAnimated_ = false;
};

// A pick-up (or a dropped loot container): a trigger that, touched by the player (tagged
// "Player") or the player's car (layer 21), gives its items to the player's `ItemManager`, tells
// `onUse`, and is destroyed when `destroyAfterUse`.
class ItemCollection : public engine::Component {
 public:
  static constexpr int kPlayerCarLayer = 21;

  std::vector<ItemReference> items;
  bool destroyAfterUse = true;
  std::vector<std::function<void()>> onUse;

  void Collect();
  void OnTriggerEnter(physics::Collider& other) override;
};

}  // namespace character
