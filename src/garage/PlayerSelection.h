#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

struct PlayerAttributes {
  int playerID = 0;
  engine::Ref<engine::GameObject> PlayerObject;
  bool Locked = false;
  bool UnlockThroughWatchVideo = false;
  bool UnlockThroughCoins = false;  // shown as a price; no coin purchase of characters exists
  int CoinsPrice = 0;
  std::string playerStats;
};

struct Selection_Elements {
  engine::Ref<ui::Button> PlayBtn;
  engine::Ref<ui::Button> NextBtn;
  engine::Ref<ui::Button> PrevBtn;
  engine::Ref<ui::Button> buywithWatchVideo;
};

// The character selection: one character at a time, no wrap; a locked one is unlocked by a
// rewarded video and stays unlocked. `instance` is the one created last, shown or not.
class HX_PlayerSelection : public engine::Component {
 public:
  static constexpr const char* kPurchased = "Purchased";

  static inline engine::Registered<HX_PlayerSelection,
                                   &engine::FindIncludingDisabled<HX_PlayerSelection>>
      instance;

  Selection_Elements Selection_UI;
  std::vector<PlayerAttributes> Players;
  int current = 0;

  static std::string UnlockKey(int playerID) { return "UnlockedPlayer" + std::to_string(playerID); }

  void Start() override;

  void Refresh();
  void Previous();
  void Next();
  void buyPlayer();
  void buyWithWatchVideo();
  void NextScen();
  void back();
};
