/*
 * Groups engine references and unlock data into aggregates with no methods, so the code that holds
 * a record must itself keep the fields consistent.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

// Plain records of the character selection and customization screens.
struct Selection_Elements {
  engine::Ref<ui::Button> PlayBtn;
  engine::Ref<ui::Button> NextBtn;
  engine::Ref<ui::Button> PrevBtn;
  engine::Ref<ui::Button> buywithWatchVideo;
};

struct PlayerAttributes {
  int playerID = 0;
  engine::Ref<engine::GameObject> PlayerObject;
  bool Locked = false;
  // The unlock flags are independent of each other and of Locked; the type permits both at once or
  // neither.
  bool UnlockThroughWatchVideo = false;
  bool UnlockThroughCoins = false;
  int CoinsPrice = 0;
  std::string playerStats;
};

struct TyresModel {
  std::string name;
  std::vector<engine::Ref<engine::GameObject>> Models;
};
