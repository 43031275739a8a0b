#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

// Keeps the chosen character ("selectedPlayer") of a gameplay scene and destroys the others.
class Players : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> players;
  void Start() override;
};

// The same choice, read from the store directly.
class HX_GameController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> players;
  void Start() override;
};

// The pre-game countdown: holds the player still for six seconds.
class StartView : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> countText;  // at least four
  engine::Ref<engine::GameObject> playerCam;
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> player;  // optional
  static inline engine::Registered<StartView> instance;

  void call();

 private:
  engine::Sequence Countdown();
  void freezePlayer(bool frozen);
  void show(std::size_t index, bool shown);
};
