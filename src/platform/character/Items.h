#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// The character controller's items: what an item is, the player's bag, and a pick-up that puts
// items into it when the walking player or the player's car touches it.
namespace character {

struct LootItem {
  int id = 0;
  std::string name;
  bool stackable = true;
  engine::Ref<engine::GameObject> dropObject;  // the pick-up that carries one
};

struct ItemReference {
  int id = 0;
  int amount = 1;
};

// The player's items, by id.
class ItemBag : public engine::Component {
 public:
  std::map<int, int> items;

  void AddItem(const ItemReference& item) { items[item.id] += item.amount; }
  int count(int id) const;
};

// A pick-up (or a dropped loot container): a trigger that, touched by the player (tagged
// "Player") or the player's car (layer 21), gives its items to the scene's `ItemBag`, tells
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
